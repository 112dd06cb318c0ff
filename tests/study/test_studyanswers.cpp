#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/reviewschema.h"
#include "coursedata/schema.h"
#include "coursedata/userwords.h"
#include "review/reviewstore.h"
#include "review/todayreview.h"
#include "review/walltime.h"
#include "study/wordreview.h"
#include "study/wordreviewmodes.h"
#include "wordmemorisingfixture.h"

#include <gtest/gtest.h>

namespace {

// Word memorising with the learner's review log: every judged answer of word by word and
// spelling is logged, and the words come due on the days the memory model gives.
class StudyAnswersTest : public WordMemorisingFixture
{
protected:
    StudyAnswersTest()
        : wall(QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toSecsSinceEpoch())
    {
        book.databases.bind(DbName::UserData, program.folder() + QStringLiteral("data/u_Data.dat"),
                            QByteArrayLiteral("test-password"), Databases::Open::CreateIfMissing);
        Schema::create(book.databases, DbName::UserData, Schema::Store::User);
        store = std::make_unique<ReviewStore>(book.databases, wall, DbName::UserData);
        program.context.reviews = store.get();
    }

    QDate dayOf(const QString &word) const
    {
        return WallTime::dayOf(store->card(ReviewItemKey::of(QStringLiteral("c_TEST.dat"), word)).due);
    }

    // Every answer of the log replayed on a scheduler of its own: the model's word on where
    // each item should stand.
    std::map<QString, Fsrs::Card> replay() const
    {
        Fsrs::Scheduler model;
        std::map<QString, Fsrs::Card> cards;
        for (const ReviewLogEntry &e : store->log())
            cards[e.key.item] = model.review(cards[e.key.item], e.grade, e.time);
        return cards;
    }

    ManualWallTime wall;
    std::unique_ptr<ReviewStore> store;
};

TEST_F(StudyAnswersTest, WordByWordAndSpellingAreLoggedAndComeDueOnTheModelsDays)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    auto screen = open();
    enter(*screen, 3); // word by word
    program.clock.advance(1500);
    screen->wordByWord().pressRemember(); // w1: remembered at once, and it was right → easy
    screen->wordByWord().pressCorrect();
    program.clock.advance(4000);
    screen->wordByWord().pressRemember(); // w2: remembered after 4 s but it was wrong → again
    screen->wordByWord().pressWrong();
    screen->wordByWord().pressNext();
    screen->wordByWord().pressForgot(); // w3: forgotten → again
    screen->wordByWord().pressNext();
    program.clock.advance(16000); // w2 again: the countdown runs out → again

    const auto log = store->log();
    ASSERT_EQ(log.size(), 4);
    const struct
    {
        const char *word;
        Fsrs::Grade grade;
    } expected[] = {{"w1", Fsrs::Grade::Easy},
                    {"w2", Fsrs::Grade::Again},
                    {"w3", Fsrs::Grade::Again},
                    {"w2", Fsrs::Grade::Again}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(log[i].key,
                  ReviewItemKey::of(QStringLiteral("c_TEST.dat"), QString::fromLatin1(expected[i].word)));
        EXPECT_EQ(log[i].grade, expected[i].grade) << i;
        EXPECT_EQ(log[i].mode, ReviewMode::WordByWord);
    }
    EXPECT_EQ(log[0].answerMs, 1500);

    // Spelling the same lesson a little later: w1 right after 3 s (good).
    wall.advance(600);
    enter(*screen, 4);
    program.clock.advance(3000);
    screen->spelling().setInput(QStringLiteral("w1"));
    screen->spelling().enterAnswer();
    const auto spelled = store->log();
    ASSERT_EQ(spelled.size(), 5);
    EXPECT_EQ(spelled[4].mode, ReviewMode::Spelling);
    EXPECT_EQ(spelled[4].grade, Fsrs::Grade::Good);

    // "Easy" on a new word: stability w3 = 8.2956 days, so 8 days at 90 %; the same-day
    // "good" cannot lower it. The forgotten words are due again the same day.
    const QDate today(2026, 3, 2);
    EXPECT_EQ(dayOf(QStringLiteral("w1")), today.addDays(8));
    EXPECT_EQ(dayOf(QStringLiteral("w2")), today);
    EXPECT_EQ(store->dueTodayCount(), 2);
    for (int day = 1; day <= 8; ++day) {
        wall.set(QDateTime(today.addDays(day), QTime(9, 0)).toSecsSinceEpoch());
        EXPECT_EQ(store->dueTodayCount(), day < 8 ? 2 : 3) << "day " << day;
    }
}

// A log that cannot be written (here a trigger stands in for a full disk) is said once in the
// run, not at every answer, and the test goes on as without the log.
TEST_F(StudyAnswersTest, ALogThatCannotBeWrittenIsSaidOnceAndTheTestGoesOn)
{
    ASSERT_TRUE(book.databases.exec(DbName::UserData, Schema::reviewScript()).ok());
    ASSERT_TRUE(
        book.databases
            .exec(DbName::UserData, QStringLiteral("Create trigger full before insert on ReviewLog begin "
                                                   "select raise(abort, 'database or disk is full'); end"))
            .ok());
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    auto screen = open();
    enter(*screen, 4);
    program.messenger.shown.clear();
    for (int i = 0; i < 2; ++i) {
        program.clock.advance(1000);
        screen->spelling().setInput(screen->workingSet().current()->danCi.value());
        screen->spelling().enterAnswer();
        program.clock.advance(1500);
    }
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(program.messenger.shown[0].icon, Messenger::Icon::Warning);
    EXPECT_TRUE(program.messenger.shown[0].text.startsWith(QStringLiteral("学习记录没有保存")))
        << qPrintable(program.messenger.shown[0].text);
    EXPECT_EQ(screen->spelling().view().done, QStringLiteral("完成:2"));
    EXPECT_TRUE(store->log().isEmpty());
}

// "单词认知" shows the word being spelled: a right answer there is copied, and counts as hard
// however quick; spelled from the meaning or the sound alone it is recalled.
TEST_F(StudyAnswersTest, AWordSpelledWhileItIsOnShowCountsAsHard)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    auto screen = open();
    enter(*screen, 4);
    const std::pair<int, Fsrs::Grade> cases[] = {
        {1, Fsrs::Grade::Hard}, {2, Fsrs::Grade::Easy}, {3, Fsrs::Grade::Easy}};
    for (const auto &[variant, grade] : cases) {
        screen->spelling().chooseVariant(variant);
        program.clock.advance(1000);
        screen->spelling().setInput(screen->workingSet().current()->danCi.value());
        screen->spelling().enterAnswer();
        ASSERT_FALSE(store->log().isEmpty());
        EXPECT_EQ(store->log().last().grade, grade) << "variant " << variant;
        program.clock.advance(1500); // the right word leaves; the next one is asked
    }
}

// The learner's own words come back in "今日复习" as the course's do: the library ("用户词库",
// its file "u_Data.dat") is one of the books it gathers from, under the file their answers
// are logged for.
TEST_F(StudyAnswersTest, TheLearnersOwnWordsComeBackInTodaysReview)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(2));
    book.databases.bind(DbName::MenuData, program.folder() + QStringLiteral("data/m_Data.dat"),
                        QByteArrayLiteral("test-password"), Databases::Open::CreateIfMissing);
    ASSERT_TRUE(Schema::create(book.databases, DbName::MenuData, Schema::Store::Menu).ok());
    ASSERT_TRUE(
        book.databases
            .exec(DbName::MenuData, QStringLiteral("insert into TB_cBook(Book, DBFileName) values "
                                                   "('实用单词', 'c_TEST.dat'), ('用户词库', 'u_Data.dat')"))
            .ok());
    ASSERT_TRUE(
        appendUserWord(book.databases, book.codec,
                       {QStringLiteral("albero"), QString(), QStringLiteral("n."), QStringLiteral("树")},
                       QStringLiteral("我的单元"), QStringLiteral("我的单词"))
            .ok());

    const QList<TodayReview::Book> books = TodayReview::courseBooks(book.databases);
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(books[0].file, QStringLiteral("c_TEST.dat"));
    EXPECT_EQ(books[1].file, QStringLiteral("u_Data.dat"));
    EXPECT_EQ(QFileInfo(books[1].path).canonicalFilePath(),
              QFileInfo(book.databases.file(DbName::UserData)).canonicalFilePath());

    // Forgotten in the learner's own lesson this morning: due again today.
    ASSERT_TRUE(store
                    ->record(ReviewItemKey::of(QStringLiteral("u_Data.dat"), QStringLiteral("albero")),
                             Fsrs::Grade::Again, ReviewMode::WordByWord, 3000)
                    .ok());
    TodayReview today(*store, book.databases, &book.codec, QByteArrayLiteral("test-password"));
    today.setBooks(books);
    today.setNewPerDay(0);
    const QString file = program.folder() + QStringLiteral("Temp/") + CourseCatalogue::todayReviewFileName();
    TodayReview::Summary summary;
    ASSERT_TRUE(today.build(file, &summary).ok());
    EXPECT_EQ(summary.due, 1);
    book.databases.bind(QStringLiteral("Session"), file, QByteArrayLiteral("test-password"));
    Query q(book.databases, QStringLiteral("Session"), QStringLiteral("select DanCi, Book from TB_Word"));
    ASSERT_TRUE(q.open().ok());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(book.codec.decode(Field::DanCi, q.text(QStringLiteral("DanCi"))), QStringLiteral("albero"));
    EXPECT_EQ(q.text(QStringLiteral("Book")), QStringLiteral("u_Data.dat"));
    EXPECT_FALSE(q.next());
}

// Words studied today in word by word and spelling come due on the days the model gives;
// "今日复习" on each of those days asks exactly the words due, in word review, keys every answer
// to the word's own book, and moves each word on as the model says, over simulated weeks.
// Words left in word review are offered again on the next visit; "今日复习" is built from the
// schedule instead, so it opens on its own words without the question, whatever was left
// before it.
TEST_F(StudyAnswersTest, TodaysReviewOpensOnItsOwnWordsWithoutTheResumeQuestion)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    book.addLesson(QStringLiteral("L2"), {{QStringLiteral("casa"), {}, {}, QStringLiteral("家")}});
    program.settings.writeString(QStringLiteral("WordReview"), QStringLiteral("LessonName"),
                                 QStringLiteral("L1"));
    program.state.moduleKind = 5;
    {
        WordReview review(program.context);
        review.start();
        program.clock.advance(200);
        review.release(); // recall left with its three words
    }
    ASSERT_EQ(program.settings.readInteger(QStringLiteral("WordReview"), QStringLiteral("FinishProgress"), 0),
              1);

    const QString sessionFile =
        program.folder() + QStringLiteral("Temp/") + CourseCatalogue::todayReviewFileName();
    TodayReview today(*store, book.databases, &book.codec, QByteArrayLiteral("test-password"));
    today.setBooks({{QStringLiteral("c_TEST.dat"), program.folder() + QStringLiteral("data/c_TEST.dat")}});
    today.setNewPerDay(4);
    ASSERT_TRUE(today.build(sessionFile).ok());
    book.databases.bind(DbName::WordData, sessionFile, QByteArrayLiteral("test-password"));
    program.settings.writeString(QStringLiteral("WordReview"), QStringLiteral("LessonName"),
                                 CourseCatalogue::todayReviewName());
    program.messenger.shown.clear();
    WordReview review(program.context);
    review.start();
    program.clock.advance(200);
    EXPECT_TRUE(program.messenger.shown.isEmpty()) << qPrintable(program.messenger.shown.value(0).text);
    QStringList asked;
    for (const WordRecord &r : review.workingSet().rows())
        asked << r.danCi.value_or(QString());
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("casa"), QStringLiteral("w1"), QStringLiteral("w2"),
                                  QStringLiteral("w3")}));
    review.release();
}

// The same in word memorising: a test mode left with words of another lesson (or of an
// earlier day's session) does not bring them into "今日复习".
TEST_F(StudyAnswersTest, TodaysReviewInWordMemorisingOpensWithoutTheResumeQuestion)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    book.addLesson(QStringLiteral("L2"), {{QStringLiteral("casa"), {}, {}, QStringLiteral("家")}});
    {
        auto memorising = open();
        enter(*memorising, 4); // spelling, left with its three words
        memorising->release();
    }
    ASSERT_EQ(read("FinishProgress"), 1);

    const QString sessionFile =
        program.folder() + QStringLiteral("Temp/") + CourseCatalogue::todayReviewFileName();
    TodayReview today(*store, book.databases, &book.codec, QByteArrayLiteral("test-password"));
    today.setBooks({{QStringLiteral("c_TEST.dat"), program.folder() + QStringLiteral("data/c_TEST.dat")}});
    today.setNewPerDay(1);
    ASSERT_TRUE(today.build(sessionFile).ok());
    book.databases.bind(DbName::WordData, sessionFile, QByteArrayLiteral("test-password"));
    set("LessonName", CourseCatalogue::todayReviewName());
    program.messenger.answer = true; // were it asked, "确定" would bring the old words back
    program.messenger.shown.clear();
    auto memorising = open();
    enter(*memorising, 4);
    EXPECT_TRUE(program.messenger.shown.isEmpty()) << qPrintable(program.messenger.shown.value(0).text);
    EXPECT_EQ(wordsOf(memorising->workingSet()), QStringList{QStringLiteral("w1")});
    memorising->release();
}

TEST_F(StudyAnswersTest, TodaysReviewAsksTheDueWordsOnTheModelsDaysAndMovesThemOn)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    program.messenger.answer = false; // "取消" at the end of a mode: stay in it
    auto memorising = open();
    enter(*memorising, 3);
    for (int i = 0; i < 3; ++i) {
        program.clock.advance(3000);
        memorising->wordByWord().pressRemember();
        if (i == 1) {
            memorising->wordByWord().pressWrong(); // w2 was wrong: again
            memorising->wordByWord().pressNext();
        } else {
            memorising->wordByWord().pressCorrect();
        }
    }
    wall.advance(600);
    enter(*memorising, 4);
    for (const char *word : {"w1", "w2", "w3"}) {
        program.clock.advance(4000);
        memorising->spelling().setInput(QString::fromLatin1(word));
        memorising->spelling().enterAnswer();
        program.clock.advance(2000);
    }
    memorising.reset();
    ASSERT_GE(store->log().size(), 6);

    const QString bookPath = program.folder() + QStringLiteral("data/c_TEST.dat");
    const QString sessionFile =
        program.folder() + QStringLiteral("Temp/") + CourseCatalogue::todayReviewFileName();
    TodayReview today(*store, book.databases, &book.codec, QByteArrayLiteral("test-password"));
    today.setBooks({{QStringLiteral("c_TEST.dat"), bookPath}});
    today.setNewPerDay(0);
    program.settings.writeString(QStringLiteral("WordReview"), QStringLiteral("LessonName"),
                                 CourseCatalogue::todayReviewName());
    program.settings.writeInteger(QStringLiteral("WordReview"), QStringLiteral("RandomOrder"), 0);

    const QDate firstDay(2026, 3, 2);
    QList<QDate> sessions;
    for (int round = 0; round < 8; ++round) {
        // Every word stands where the model puts it; the next session is on the earliest due day.
        const auto expected = replay();
        QDate next;
        for (const auto &[word, card] : expected) {
            const Fsrs::Card stored = store->card(ReviewItemKey::of(QStringLiteral("c_TEST.dat"), word));
            EXPECT_EQ(stored.due, card.due) << word.toStdString() << " round " << round;
            EXPECT_NEAR(stored.stability, card.stability, 1e-9);
            const QDate day = WallTime::dayOf(card.due);
            if (!next.isValid() || day < next)
                next = day;
        }
        if (next > wall.today())
            wall.set(QDateTime(next, QTime(19, 0)).toSecsSinceEpoch());
        else
            wall.advance(3600);
        sessions << wall.today();

        QStringList due;
        for (const auto &[word, card] : expected)
            if (WallTime::dayOf(card.due) <= wall.today())
                due << word;
        ASSERT_TRUE(today.build(sessionFile).ok());
        // As the catalogue binds "今日复习" for the screen.
        book.databases.bind(DbName::WordData, sessionFile, QByteArrayLiteral("test-password"));
        program.state.moduleKind = 5;
        WordReview review(program.context);
        review.start();
        program.clock.advance(200);
        review.pressMode(1);
        program.clock.advance(200);
        QStringList asked;
        for (const WordRecord &r : review.workingSet().rows())
            asked << r.danCi.value_or(QString());
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(asked, due) << "round " << round;

        const qsizetype before = store->log().size();
        for (qsizetype i = 0; i < asked.size(); ++i) {
            program.clock.advance(3000);
            review.recall().clickWord();
            review.recall().clickMeaning();
            review.recall().pressCorrect();
        }
        const auto log = store->log();
        ASSERT_EQ(log.size(), before + asked.size());
        for (qsizetype i = before; i < log.size(); ++i) {
            EXPECT_EQ(log[i].key.book, QStringLiteral("c_TEST.dat"));
            EXPECT_EQ(log[i].mode, ReviewMode::Recall);
            EXPECT_EQ(log[i].grade, Fsrs::Grade::Good);
        }
        review.release();
        book.databases.bind(DbName::WordData, bookPath, QByteArrayLiteral("test-password"));
    }
    // The sessions spread out as the words are learnt: weeks, not days, by the last one.
    EXPECT_GE(firstDay.daysTo(sessions.last()), 28) << sessions.last().toString().toStdString();
    for (qsizetype i = 1; i < sessions.size(); ++i)
        EXPECT_GE(sessions[i], sessions[i - 1]);
}

} // namespace
