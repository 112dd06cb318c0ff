/*
 * Tests the study-order generator, the meaning-text formatter and LessonWorkingSet with
 * GoogleTest. studyOrder runs on scripted draws, where each draw's bound and the redraw after a
 * miss are visible, and on fixed seeds for whole-list properties. The WorkingSet fixture adds
 * lessons to a TestWordBook, loads one into the in-memory WordTemp table and checks the rows and
 * that table. It then checks cursor moves, requeueing and removal. Some tests reread the table
 * through a second LessonWorkingSet to show that the queue state lives in the table and not only
 * in memory.
 */
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "study/lessonworkingset.h"
#include "studyfakes.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// A null DanCi shows as "<null>", so an empty word and a missing word stay distinguishable in
// comparisons.
QStringList wordsOf(const LessonWorkingSet &set)
{
    QStringList words;
    for (const WordRecord &r : set.rows())
        words << r.danCi.value_or(QStringLiteral("<null>"));
    return words;
}

// ---------------------------------------------------------------------------------------
// Study order

struct ScriptedDraws
{
    // Values the draw function returns, one per call, in order.
    QList<int> draws;
    // Record numbers, 1-based, in the order studyOrder should produce them.
    QList<int> expected;
};

class StudyOrderDraws : public ::testing::TestWithParam<ScriptedDraws>
{};

TEST_P(StudyOrderDraws, TakesTheDrawnIndexOfWhatIsLeftAndRedrawsMisses)
{
    const ScriptedDraws &c = GetParam();
    int next = 0;
    QList<int> bounds;
    // The generator returns 0 once the script runs out, so the check on next below is what catches
    // studyOrder drawing more times than scripted.
    const QList<int> order = studyOrder(4, true, [&](int bound) {
        bounds << bound;
        return c.draws.value(next++, 0);
    });
    EXPECT_EQ(order, c.expected);
    EXPECT_EQ(next, c.draws.size()) << "every scripted draw is used, no more";
    // Every draw covers the whole lesson, however short the list has become.
    for (int bound : bounds)
        EXPECT_EQ(bound, 4);
}

// Third case traced: 1 2 3 4 takes [2]=3; 1 2 4 drops 3 and takes [1]=2; 1 4 drops 2 and 3 and
// takes [0]=1; 4 drops 3, 2 and 1 and takes [0]=4, using all ten draws.
INSTANTIATE_TEST_SUITE_P(Lessons, StudyOrderDraws,
                         ::testing::Values(
                             // list 1 2 3 4: take [3]=4 → 1 2 3: take [0]=1 → 2 3: 3 misses, take [1]=3 → 2:
                             // 2 and 1 miss, take [0]
                             ScriptedDraws{{3, 0, 3, 1, 2, 1, 0}, {4, 1, 3, 2}},
                             // always the head: source order
                             ScriptedDraws{{0, 0, 0, 0}, {1, 2, 3, 4}},
                             // a draw past the end of the remaining list is thrown away each time
                             ScriptedDraws{{2, 3, 1, 2, 3, 0, 3, 2, 1, 0}, {3, 2, 1, 4}}));

class StudyOrderSizes : public ::testing::TestWithParam<int>
{};

// The seeded overload must return a permutation of 1..total for every size, including 0. With
// random off, the seed is ignored and source order comes back.
TEST_P(StudyOrderSizes, RandomOrderHoldsEveryRecordOnceAndSequentialKeepsSourceOrder)
{
    const int total = GetParam();
    QList<int> source;
    for (int i = 1; i <= total; ++i)
        source << i;
    for (quint64 seed : {1ull, 77ull, 123456789ull}) {
        QList<int> order = studyOrder(total, true, seed);
        EXPECT_EQ(order.size(), total);
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, source) << "seed " << seed;
    }
    EXPECT_EQ(studyOrder(total, false, 5), source);
}

INSTANTIATE_TEST_SUITE_P(Lessons, StudyOrderSizes, ::testing::Values(0, 1, 2, 7, 30, 200));

// Twenty seeds on ten records must give more than ten distinct orders, so the seed really drives
// the order.
TEST(StudyOrder, RandomOrderActuallyShuffles)
{
    QSet<QList<int>> seen;
    for (quint64 seed = 1; seed <= 20; ++seed)
        seen.insert(studyOrder(10, true, seed));
    EXPECT_GT(seen.size(), 10);
}

// ---------------------------------------------------------------------------------------
// Meaning text

struct MeaningCase
{
    // Used as the test-instance suffix via the name generator below.
    const char *name;
    // std::nullopt models a null meaning column, distinct from an empty string.
    std::optional<QString> ciYi;
    QString ciXing;
    QString expected;
};

class MeaningText : public ::testing::TestWithParam<MeaningCase>
{};

TEST_P(MeaningText, Forms)
{
    WordRecord r;
    r.ciYi = GetParam().ciYi;
    r.ciXing = GetParam().ciXing;
    EXPECT_EQ(meaningText(r), GetParam().expected);
}

// The formats: "[pos] meaning" when both are present, the bare meaning without a part of speech,
// "无" for a null meaning whatever the part of speech, and brackets plus a trailing space for an
// empty meaning.
INSTANTIATE_TEST_SUITE_P(Words, MeaningText,
                         ::testing::Values(MeaningCase{"full", QStringLiteral("房子"), QStringLiteral("n."),
                                                       QStringLiteral("[n.] 房子")},
                                           MeaningCase{"noPartOfSpeech", QStringLiteral("房子"), QString(),
                                                       QStringLiteral("房子")},
                                           MeaningCase{"noMeaning", std::nullopt, QStringLiteral("n."),
                                                       QStringLiteral("无")},
                                           MeaningCase{"emptyMeaning", QString(QStringLiteral("")),
                                                       QStringLiteral("adj."), QStringLiteral("[adj.] ")}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Loading, queue operations and counters on a real book

class WorkingSet : public ::testing::Test
{
protected:
    // Members initialise in declaration order, so program exists before book, and book's databases
    // and codec exist before the set that uses them.
    WorkingSet()
        : book(program)
        , set(book.databases, &book.codec, QStringLiteral("WordTemp"), Schema::wordTempScript())
    {
    }

    // Sequential load: random off, so seed 1 has no effect on the order.
    DbStatus loadInOrder(const QString &lesson) { return set.load(DbName::WordData, lesson, false, 1); }

    TestProgram program;
    TestWordBook book;
    LessonWorkingSet set;
};

// L1 rows are added in two batches around another lesson; only L1 comes back, in insertion order,
// with text decoded and book and unit filled from the test book.
TEST_F(WorkingSet, LoadsOnlyTheLessonInSourceOrderDecoded)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    book.addLesson(QStringLiteral("其他"),
                   {{QStringLiteral("altro"), {}, {}, QStringLiteral("别的"), {}, {}}});
    book.addLesson(QStringLiteral("L1"), {{QStringLiteral("così"),
                                           QStringLiteral("/koˈzi/"),
                                           QStringLiteral("adv."),
                                           QStringLiteral("这样"),
                                           "zv:così",
                                           {}}});
    ASSERT_TRUE(loadInOrder(QStringLiteral("L1")).ok());

    EXPECT_EQ(wordsOf(set), (QStringList{"w1", "w2", "w3", QStringLiteral("così")}));
    EXPECT_EQ(set.total(), 4);
    EXPECT_EQ(set.currentRow(), 1);
    const WordRecord &last = set.at(3);
    EXPECT_EQ(last.ciYi, QStringLiteral("这样"));
    EXPECT_EQ(last.yinBiao, QStringLiteral("/koˈzi/"));
    EXPECT_EQ(last.ciXing, QStringLiteral("adv."));
    EXPECT_EQ(last.lesson, QStringLiteral("L1"));
    EXPECT_EQ(last.unit, QStringLiteral("测试单元"));
    EXPECT_EQ(last.book, QStringLiteral("测试词汇"));
    for (const WordRecord &r : set.rows())
        EXPECT_EQ(r.gdFlag, QStringLiteral("0"));

    // The in-memory table holds the decoded text too: the store saves that table.
    Query q(book.databases, DbName::Memory, QStringLiteral("select DanCi, CiYi from WordTemp order by ID"));
    ASSERT_TRUE(q.open().ok());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("DanCi")), QStringLiteral("w1"));
    EXPECT_EQ(q.text(QStringLiteral("CiYi")), QStringLiteral("词1"));
}

TEST_F(WorkingSet, RandomLoadHoldsEveryWordOnce)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(25));
    ASSERT_TRUE(set.load(DbName::WordData, QStringLiteral("L1"), true, 42).ok());
    QStringList words = wordsOf(set);
    EXPECT_EQ(words.size(), 25);
    // Random loading may reorder but must not drop or repeat a word: 25 rows, 25 distinct.
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), 25);
}

TEST_F(WorkingSet, NullTextStaysNullAndRecordingsAreReadForTheCurrentRow)
{
    book.addLesson(QStringLiteral("L1"), {{std::nullopt, {}, {}, std::nullopt, "zv:a", "zh:a"},
                                          {QStringLiteral("b"), {}, {}, QStringLiteral("乙"), "zv:b", {}}});
    ASSERT_TRUE(loadInOrder(QStringLiteral("L1")).ok());
    EXPECT_FALSE(set.at(0).danCi.has_value());
    EXPECT_FALSE(set.at(0).ciYi.has_value());
    EXPECT_EQ(meaningText(set.at(0)), QStringLiteral("无"));
    // recording() reads the current row's sound; a row with no Chinese sound gives an empty byte
    // array rather than failing.
    EXPECT_EQ(set.recording(SoundKind::Foreign), QByteArray("zv:a"));
    EXPECT_EQ(set.recording(SoundKind::Chinese), QByteArray("zh:a"));
    set.next();
    EXPECT_EQ(set.recording(SoundKind::Foreign), QByteArray("zv:b"));
    EXPECT_TRUE(set.recording(SoundKind::Chinese).isEmpty());
}

TEST_F(WorkingSet, MissingBookGivesAnEmptySet)
{
    // Rebinding WordData to a file that does not exist makes the load fail.
    book.databases.disconnect(DbName::WordData);
    book.databases.bind(DbName::WordData, program.folder() + QStringLiteral("data/none.dat"), "x");
    EXPECT_FALSE(loadInOrder(QStringLiteral("L1")).ok());
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.total(), 0);
    // An empty set reports row 0 rather than 1, yet the WordTemp table is still created.
    EXPECT_EQ(set.currentRow(), 0);
    EXPECT_TRUE(set.tableExists());
}

TEST_F(WorkingSet, RequeueSendsTheWordBehindAllOthersWithItsFieldsFlagAndRecordings)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(4));
    ASSERT_TRUE(loadInOrder(QStringLiteral("L1")).ok());
    // markCurrent before requeueCurrent is what gives the moved row gdFlag "1" below.
    ASSERT_TRUE(set.markCurrent().ok());
    ASSERT_TRUE(set.requeueCurrent().ok());

    EXPECT_EQ(wordsOf(set), (QStringList{"w2", "w3", "w4", "w1"}));
    // The cursor stays at row 1, which now holds w2; the total is unchanged because nothing was
    // removed.
    EXPECT_EQ(set.currentRow(), 1);
    EXPECT_EQ(set.total(), 4);
    EXPECT_EQ(set.rowCount(), 4);

    // The in-memory table agrees, so a save and restore keeps the queue.
    LessonWorkingSet reread(book.databases, &book.codec, QStringLiteral("WordTemp"),
                            Schema::wordTempScript());
    ASSERT_TRUE(reread.reload().ok());
    EXPECT_EQ(wordsOf(reread), wordsOf(set));
    const WordRecord &back = reread.at(3);
    EXPECT_EQ(back.gdFlag, QStringLiteral("1"));
    EXPECT_EQ(back.yinBiao, QStringLiteral("/w1/"));
    EXPECT_EQ(back.ciXing, QStringLiteral("n."));
    EXPECT_EQ(back.ciYi, QStringLiteral("词1"));
    // at() is 0-based while moveTo() is 1-based: at(3) and row 4 are both w1.
    reread.moveTo(4);
    EXPECT_EQ(reread.recording(SoundKind::Foreign), QByteArray("zv:w1"));
}

TEST_F(WorkingSet, RemoveShrinksTheSetButNotTheTotal)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    ASSERT_TRUE(loadInOrder(QStringLiteral("L1")).ok());

    // Removing row 1 of three leaves the cursor on row 1, now w2; total() keeps the loaded count,
    // so total - rowCount counts removed words.
    ASSERT_TRUE(set.removeCurrent().ok());
    EXPECT_EQ(wordsOf(set), (QStringList{"w2", "w3"}));
    EXPECT_EQ(set.current()->danCi, QStringLiteral("w2"));
    EXPECT_EQ(set.total() - set.rowCount(), 1);

    // Removing the last row makes the one before it current.
    set.moveTo(2);
    ASSERT_TRUE(set.removeCurrent().ok());
    EXPECT_EQ(set.current()->danCi, QStringLiteral("w2"));
    EXPECT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set.total(), 3);

    ASSERT_TRUE(set.removeCurrent().ok());
    EXPECT_TRUE(set.isEmpty());
    // With no rows left, current() returns nullptr.
    EXPECT_EQ(set.current(), nullptr);
}

TEST_F(WorkingSet, CursorStopsAtBothEnds)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(2));
    ASSERT_TRUE(loadInOrder(QStringLiteral("L1")).ok());
    // prior() at the first row and next() at the last row return false and leave the cursor where
    // it was.
    EXPECT_TRUE(set.atFirst());
    EXPECT_FALSE(set.prior());
    EXPECT_TRUE(set.next());
    EXPECT_TRUE(set.atLast());
    EXPECT_FALSE(set.next());
    EXPECT_EQ(set.currentRow(), 2);
}

} // namespace
