/*
 * Checks how a left word-memorising session is stored and offered again. Leaving a test mode with
 * words left saves them, and the next opening either asks to resume and restores them in their
 * order, or starts afresh. The UnfinishedWords fixture drives a 30-word lesson through the screen
 * and reads the study settings FinishProgress, UnfinishedWZ, ResidualRecordCount and RecordWZ,
 * which release() writes and open() consumes. The later tests use UnfinishedStore directly: which
 * question a mode and word count get, how the row-number queue file is written and replaced, and
 * that a failed save leaves nothing offered.
 */
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "settings/inifile.h"
#include "study/unfinishedstore.h"
#include "wordmemorisingfixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

class UnfinishedWords : public WordMemorisingFixture
{
protected:
    // Every test starts from lesson L1 holding w1 … w30, so counts such as 7 left or 23 removed
    // can be traced by name.
    UnfinishedWords() { book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(30)); }

    // Word by word with `left` words left, the first of them sent to the end once.
    std::unique_ptr<WordMemorising> wordByWordWithLeft(int left)
    {
        auto screen = open();
        enter(*screen, 3);
        // Each remembered-and-correct pair removes the current first word; with left 7 this takes
        // off w1 to w23 and leaves w24 to w30.
        while (screen->workingSet().rowCount() > left) {
            screen->wordByWord().pressRemember();
            screen->wordByWord().pressCorrect();
        }
        // Forgot then Next puts the current first word behind the rest, so with left 7 the order
        // becomes w25 … w30, w24, and tests use that last place to see that the order is kept.
        screen->wordByWord().pressForgot();
        screen->wordByWord().pressNext();
        // The screen is returned still open; the caller's release() is what stores the words.
        return screen;
    }

    QList<RecordingMessenger::Shown> questions() const
    {
        // Only boxes put as questions count, because informational and warning boxes also land in
        // messenger.shown and would spoil the counts.
        QList<RecordingMessenger::Shown> asked;
        for (const RecordingMessenger::Shown &s : program.messenger.shown)
            if (s.question)
                asked << s;
        return asked;
    }
};

TEST_F(UnfinishedWords, WordByWordWithSevenLeftResumesThoseSevenInTheirOrder)
{
    QStringList saved;
    {
        // The inner scope ends the first session before the second one opens, as when a learner
        // closes and reopens the screen.
        auto screen = wordByWordWithLeft(7);
        saved = wordsOf(screen->workingSet());
        ASSERT_EQ(saved.size(), 7);
        EXPECT_EQ(saved.last(), QStringLiteral("w24"));
        screen->release();
    }
    // FinishProgress 1 marks something stored, UnfinishedWZ holds 3, the button of the
    // word-by-word mode that was left, and ResidualRecordCount is the seven words left.
    EXPECT_EQ(read("FinishProgress"), 1);
    EXPECT_EQ(read("UnfinishedWZ"), 3);
    EXPECT_EQ(read("ResidualRecordCount"), 7);

    // The answer is set before open() because the question is put while the screen opens.
    program.messenger.answer = true;
    auto screen = open();
    ASSERT_EQ(questions().size(), 1);
    EXPECT_EQ(questions()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(questions()[0].text, QStringLiteral("上次有 7 个单词未学完，是否要继续学完吗？"));
    EXPECT_EQ(questions()[0].icon, Messenger::Icon::Question);
    EXPECT_EQ(screen->view().page, WordMemorising::WordByWord);
    // A yes resumes in the mode that was left and restarts the counters on the saved words: done 0
    // of 7, not of 30.
    EXPECT_EQ(screen->wordByWord().view().done, QStringLiteral("完成:0"));
    EXPECT_EQ(screen->wordByWord().view().total, QStringLiteral("总共:7"));
    EXPECT_EQ(wordsOf(screen->workingSet()), saved);
    EXPECT_EQ(screen->wordByWord().view().word, saved.first());
    // Once offered, the stored state is cleared (FinishProgress 0, count 0), and UnfinishedWZ
    // falls back to 1.
    EXPECT_EQ(read("FinishProgress"), 0);
    EXPECT_EQ(read("UnfinishedWZ"), 1);
    EXPECT_EQ(read("ResidualRecordCount"), 0);

    // The restored words keep their recordings.
    program.clock.advance(10);
    // soundsOn(3) lists what channel 3 played, and its last entry must be the recording of the
    // first saved word, here zv:w25.
    EXPECT_EQ(sound.soundsOn(3).last(), "zv:" + saved.first().toUtf8());
}

// A learner's own lesson edited while words were left: the saved words are offered only while
// the lesson still holds each of them as it was.
TEST_F(UnfinishedWords, ALessonChangedSinceItWasLeftStartsAfreshWithoutAsking)
{
    // Words are stored encoded, so each case's SQL matches DanCi against the codec's form of the
    // plain word.
    const auto stored = [&](const char *word) {
        return book.codec.encode(Field::DanCi, QString::fromLatin1(word));
    };
    struct Case
    {
        const char *what;
        QString change; // on the book, after leaving with w24 … w30 left
        bool asks;
    } cases[] = {
        {"unchanged", {}, true},
        {"a word done before leaving deleted",
         QStringLiteral("delete from TB_Word where DanCi='%1'").arg(stored("w1")), true},
        {"a word added",
         QStringLiteral("insert into TB_Word(DanCi, Lesson) values('%1', 'L1')").arg(stored("w31")), true},
        {"a word left deleted", QStringLiteral("delete from TB_Word where DanCi='%1'").arg(stored("w26")),
         false},
        {"a word left respelt",
         QStringLiteral("update TB_Word set DanCi='%1' where DanCi='%2'").arg(stored("w26x"), stored("w26")),
         false},
        {"a meaning changed",
         QStringLiteral("update TB_Word set CiYi='' where DanCi='%1'").arg(stored("w26")), false},
        {"the lesson emptied", QStringLiteral("delete from TB_Word"), false},
    };
    // Each case rebuilds the lesson and leaves again, so no change from an earlier case carries
    // over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
        book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(30));
        set("FinishProgress", 0);
        // This leaves w25 … w30, w24 saved: the seven words the cases change or keep.
        wordByWordWithLeft(7)->release();
        ASSERT_EQ(read("FinishProgress"), 1);
        // An empty change is the unchanged case and runs no SQL.
        if (!c.change.isEmpty())
            ASSERT_TRUE(book.databases.exec(DbName::WordData, c.change).ok());

        program.messenger.shown.clear();
        program.messenger.answer = true;
        auto screen = open();
        EXPECT_EQ(questions().size(), c.asks ? 1 : 0);
        // When no question is put, the lesson is loaded fresh and the row count matches total() of
        // whatever the change left.
        EXPECT_EQ(screen->workingSet().rowCount(), c.asks ? 7 : screen->workingSet().total());
        // FinishProgress is cleared whether or not the question was put, so a save that no longer
        // fits is not offered later.
        EXPECT_EQ(read("FinishProgress"), 0);
        screen->release();
    }
}

TEST_F(UnfinishedWords, WordByWordWithThreeLeftAsksNothingAndStartsAfresh)
{
    // Three words left in word by word are recorded as ResidualRecordCount 3, but the Questions
    // table shows that mode 3 needs at least 5 before it asks.
    wordByWordWithLeft(3)->release();
    EXPECT_EQ(read("ResidualRecordCount"), 3);

    auto screen = open();
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(screen->view().page, WordMemorising::WordByWord);
    // The whole 30-word lesson is loaded, and the settings are reset as after a resumed session.
    EXPECT_EQ(screen->workingSet().rowCount(), 30);
    EXPECT_EQ(read("FinishProgress"), 0);
    EXPECT_EQ(read("UnfinishedWZ"), 1);
    EXPECT_EQ(read("RecordWZ"), 0);
}

TEST_F(UnfinishedWords, FollowReadingResumesOnItsRow)
{
    {
        auto screen = open();
        enter(*screen, 2);
        // Eleven presses move from row 1 to row 12, so the mark lands on w12.
        for (int i = 1; i < 12; ++i)
            screen->follow().pressNext();
        screen->follow().pressMark();
        screen->release();
    }
    // Follow reading saves a position rather than a word list: UnfinishedWZ 2 and RecordWZ 12, the
    // row to return to.
    EXPECT_EQ(read("UnfinishedWZ"), 2);
    EXPECT_EQ(read("RecordWZ"), 12);

    auto screen = open();
    ASSERT_EQ(questions().size(), 1);
    // This question has no word count, unlike the word-by-word one.
    EXPECT_EQ(questions()[0].text, QStringLiteral("上次未学完，是否要接着继续学完吗？"));
    const FollowReadingMode::View &f = screen->follow().view();
    // All 30 words are loaded again and the position is restored to row 12, with its mark and both
    // neighbours.
    EXPECT_EQ(f.counter, QStringLiteral("12/30"));
    EXPECT_EQ(f.word, QStringLiteral("w12"));
    EXPECT_EQ(f.previous, QStringLiteral("w11"));
    EXPECT_EQ(f.next, QStringLiteral("w13"));
    EXPECT_TRUE(f.marked);
    EXPECT_TRUE(f.previousEnabled);
    EXPECT_TRUE(f.nextEnabled);
    EXPECT_EQ(sound.soundsOn(3).last(), QByteArray("zv:w12"));
}

TEST_F(UnfinishedWords, SpellingAlwaysAsksAndNoStartsAfreshWithoutAskingAgain)
{
    {
        auto screen = open();
        enter(*screen, 4);
        screen->spelling().setInput(QStringLiteral("w1"));
        screen->spelling().enterAnswer();
        program.clock.advance(1500);
        // One right answer plus the 1.5 s the answer stays on screen removes w1, leaving 29.
        ASSERT_EQ(screen->workingSet().rowCount(), 29);
        screen->release();
    }
    EXPECT_EQ(read("UnfinishedWZ"), 4);
    set("RecordWZ", 5);

    // RecordWZ was forced to 5 just before, so this checks that a no clears it together with
    // FinishProgress and loads all 30 words in the spelling mode that was left.
    program.messenger.answer = false;
    auto screen = open();
    ASSERT_EQ(questions().size(), 1);
    // Spelling asks even with 29 left; in the Questions table mode 4 asks from a single word.
    EXPECT_EQ(questions()[0].text, QStringLiteral("上次有 29 个单词未学完，是否要继续学完吗？"));
    EXPECT_EQ(screen->view().page, WordMemorising::Spelling);
    EXPECT_EQ(screen->workingSet().rowCount(), 30);
    EXPECT_EQ(read("FinishProgress"), 0);
    EXPECT_EQ(read("RecordWZ"), 0);

    // Switching modes after the no must not bring the question back, since FinishProgress was
    // cleared by that answer.
    enter(*screen, 3);
    enter(*screen, 4);
    EXPECT_EQ(questions().size(), 1);
}

TEST_F(UnfinishedWords, YesWithoutTheSavedTableShowsTheFreshLesson)
{
    wordByWordWithLeft(7)->release();
    // Dropping UnFinishedWord1 leaves the settings claiming seven words with no table to read them
    // from.
    ASSERT_TRUE(book.databases.dropTable(DbName::UnFinishedDB, QStringLiteral("UnFinishedWord1")).ok());

    program.messenger.answer = true;
    // The question is still put, and a yes then falls back to the full lesson starting at w1.
    auto screen = open();
    EXPECT_EQ(questions().size(), 1);
    EXPECT_EQ(screen->workingSet().rowCount(), 30);
    EXPECT_EQ(screen->wordByWord().view().total, QStringLiteral("总共:30"));
    EXPECT_EQ(screen->wordByWord().view().word, QStringLiteral("w1"));
}

TEST_F(UnfinishedWords, AVisitToBrowseKeepsTheStoredLesson)
{
    wordByWordWithLeft(7)->release();
    {
        // Browse is chosen before the word-by-word load had its turn.
        auto screen = std::make_unique<WordMemorising>(program.context);
        screen->start();
        screen->pressMode(1);
        // A browse visit puts no question, and releasing from browse keeps FinishProgress and
        // ResidualRecordCount, as LeavingEmpty also shows for button 1.
        program.clock.advance(200);
        EXPECT_TRUE(questions().isEmpty());
        screen->release();
    }
    EXPECT_EQ(read("FinishProgress"), 1);
    EXPECT_EQ(read("ResidualRecordCount"), 7);

    auto screen = open();
    // The next opening lands on browse and asks nothing; the question waits until word by word is
    // entered, which then restores the seven words.
    EXPECT_EQ(screen->view().page, WordMemorising::Browse);
    EXPECT_TRUE(questions().isEmpty());
    enter(*screen, 3);
    ASSERT_EQ(questions().size(), 1);
    EXPECT_EQ(screen->workingSet().rowCount(), 7);
}

TEST_F(UnfinishedWords, TheStoreFileIsMadeWhenMissing)
{
    book.databases.disconnect(DbName::UnFinishedDB);
    QFile::remove(program.folder() + QStringLiteral("data/TempDB.dat"));
    // The database is rebound to a file that no longer exists, without the CreateIfMissing option.
    book.databases.bind(DbName::UnFinishedDB, program.folder() + QStringLiteral("data/TempDB.dat"), {});
    wordByWordWithLeft(7)->release();
    // Leaving creates the store file and its UnFinishedWord1 table on demand.
    EXPECT_TRUE(book.databases.tableExists(DbName::UnFinishedDB, QStringLiteral("UnFinishedWord1")));
}

// When the words cannot be saved, the next start offers nothing: neither the words of an
// earlier save nor a count that belongs to them. The learner is told.
TEST_F(UnfinishedWords, AFailedSaveOffersNoOldWords)
{
    const QString file = program.folder() + QStringLiteral("data/TempDB.dat");
    struct Case
    {
        const char *what;
        // Each breakStore damages the store after the first save, so only the second save fails.
        std::function<void()> breakStore;
    } cases[] = {
        {"damaged store file",
         [&] {
             book.databases.disconnect(DbName::UnFinishedDB);
             // 4096 bytes of 'x' replace the database file while it is disconnected.
             program.writeFile(QStringLiteral("data/TempDB.dat"), QByteArray(4096, 'x'));
         }},
        {"no working table",
         [&] {
             // Dropping the in-memory WordTemp table removes the working table the save reads
             // from.
             ASSERT_TRUE(book.databases.dropTable(Databases::memoryName(), QStringLiteral("WordTemp")).ok());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a missing store file and a good save of seven words, so an earlier
        // save really exists when the second one fails.
        book.databases.disconnect(DbName::UnFinishedDB);
        QFile::remove(file);
        wordByWordWithLeft(7)->release();
        ASSERT_EQ(read("FinishProgress"), 1);
        ASSERT_TRUE(book.databases.tableExists(DbName::UnFinishedDB, QStringLiteral("UnFinishedWord1")));

        // The second session goes down to five words; its failed save must leave neither the old
        // seven nor their count behind.
        auto screen = wordByWordWithLeft(5);
        program.messenger.shown.clear();
        c.breakStore();
        screen->release();
        // A failed save clears FinishProgress and ResidualRecordCount and shows exactly one
        // warning with notSavedText.
        EXPECT_EQ(read("FinishProgress"), 0);
        EXPECT_EQ(read("ResidualRecordCount"), 0);
        ASSERT_EQ(program.messenger.shown.size(), 1);
        EXPECT_EQ(program.messenger.shown[0].text, UnfinishedStore::notSavedText());
        EXPECT_EQ(program.messenger.shown[0].icon, Messenger::Icon::Warning);

        program.messenger.shown.clear();
        program.messenger.answer = true;
        // Even with a yes ready, the next opening asks nothing and loads all 30 words.
        auto next = open();
        EXPECT_TRUE(questions().isEmpty());
        EXPECT_EQ(next->workingSet().rowCount(), 30);
        program.messenger.answer = false;
    }
}

// Leaving a test mode whose working set is empty stores nothing and names the next mode.
struct EmptyLeaveCase
{
    // The mode button stored as UnfinishedWZ before opening, 1 to 4.
    int button;
    int nextMode; // -1: "UnfinishedWZ" as browse left it
};

class LeavingEmpty : public WordMemorisingFixture, public ::testing::WithParamInterface<EmptyLeaveCase>
{};

TEST_P(LeavingEmpty, NamesTheFollowingMode)
{
    set("LessonName", QStringLiteral("空课"));
    set("FinishProgress", 1);
    set("ResidualRecordCount", 9);
    set("UnfinishedWZ", GetParam().button);
    // The lesson name matches no lesson in the book, so every mode opens with an empty working
    // set.
    program.messenger.answer = false;
    {
        auto screen = open();
        EXPECT_EQ(screen->view().page, WordMemorising::Page(GetParam().button - 1));
        EXPECT_TRUE(screen->workingSet().isEmpty());
        set("FinishProgress", 1);
        set("ResidualRecordCount", 9);
        // The two settings are written again just before release, so the checks below show what
        // release itself does, not what the opening did to them.
        screen->release();
    }
    // From an empty mode the next one is stored: follow reading (2) points to 3, word by word (3)
    // to 4, spelling (4) back to 1, and browse keeps 1.
    EXPECT_EQ(read("UnfinishedWZ"), GetParam().nextMode);
    // Only browse leaves FinishProgress 1 and ResidualRecordCount 9 as they were; the test modes
    // clear both.
    EXPECT_EQ(read("FinishProgress"), GetParam().button == 1 ? 1 : 0);
    EXPECT_EQ(read("ResidualRecordCount"), GetParam().button == 1 ? 9 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, LeavingEmpty,
                         ::testing::Values(EmptyLeaveCase{1, 1}, EmptyLeaveCase{2, 3}, EmptyLeaveCase{3, 4},
                                           EmptyLeaveCase{4, 1}));

// ---------------------------------------------------------------------------------------
// The store on its own: what word review will call.

struct QuestionCase
{
    UnfinishedStore::Screen screen;
    // Button number passed to questionFor.
    int mode;
    // Written as ResidualRecordCount, together with FinishProgress 1.
    int residual;
    UnfinishedStore::Question expected;
};

class Questions : public ::testing::TestWithParam<QuestionCase>
{};

TEST_P(Questions, DependOnScreenModeAndWordsLeft)
{
    TestProgram program;
    // No database is given, so questionFor can only go by the settings.
    UnfinishedStore store(nullptr, program.settings, GetParam().screen);
    // Before anything is written, every case gets None.
    EXPECT_EQ(store.questionFor(GetParam().mode), UnfinishedStore::Question::None) << "nothing stored";
    program.settings.writeInteger(store.section(), QStringLiteral("FinishProgress"), 1);
    program.settings.writeInteger(store.section(), QStringLiteral("ResidualRecordCount"),
                                  GetParam().residual);
    EXPECT_EQ(store.questionFor(GetParam().mode), GetParam().expected);
}

using S = UnfinishedStore::Screen;
using Q = UnfinishedStore::Question;
// Worked thresholds on the word-memorising screen: mode 3 asks with 5 left but not 4, mode 4 asks
// with 1, mode 2 gets A even with 0, and mode 1 with 9 gets None. On word review: modes 1 and 3
// ask with 1 and 2 left, mode 2 with 6 but not 4.
INSTANTIATE_TEST_SUITE_P(Modes, Questions,
                         ::testing::Values(QuestionCase{S::WordMemorising, 2, 0, Q::A},
                                           QuestionCase{S::WordMemorising, 3, 4, Q::None},
                                           QuestionCase{S::WordMemorising, 3, 5, Q::B},
                                           QuestionCase{S::WordMemorising, 4, 1, Q::B},
                                           QuestionCase{S::WordMemorising, 1, 9, Q::None},
                                           QuestionCase{S::WordReview, 1, 1, Q::B},
                                           QuestionCase{S::WordReview, 2, 4, Q::None},
                                           QuestionCase{S::WordReview, 2, 6, Q::B},
                                           QuestionCase{S::WordReview, 3, 2, Q::B}));

TEST(UnfinishedStoreQueue, WritesOneRowNumberPerLineAndReadsThemBack)
{
    TestProgram program;
    // The empty .keep file creates the data folder the queue file is written into.
    program.writeFile(QStringLiteral("data/.keep"), {});
    UnfinishedStore store(nullptr, program.settings, UnfinishedStore::Screen::WordReview);
    // With no queue file yet, readQueue returns no value rather than an empty list.
    EXPECT_FALSE(store.readQueue().has_value());
    ASSERT_TRUE(store.writeQueue({4, 1, 6, 2, 5, 3}));
    // Each row number is followed by CRLF, and the file is found under a backslash-separated path.
    EXPECT_EQ(program.readFile(QStringLiteral("data\\WZStrList.dat")),
              QByteArray("4\r\n1\r\n6\r\n2\r\n5\r\n3\r\n"));
    EXPECT_EQ(store.readQueue(), (QList<int>{4, 1, 6, 2, 5, 3}));
    // The word-review store uses table UnFinishedWord2 and section WordReview; the word-memorising
    // tests above use UnFinishedWord1.
    EXPECT_EQ(store.diskTable(), QStringLiteral("UnFinishedWord2"));
    EXPECT_EQ(store.section(), QStringLiteral("WordReview"));
}

// The queue file is replaced whole: whoever still holds the old one reads it complete, and a
// queue that cannot be written leaves nothing offered.
TEST(UnfinishedStoreQueue, IsReplacedWholeAndAFailedWriteStoresNothing)
{
    TestProgram program;
    Databases db;
    // CreateIfMissing lets the store file be made in the fresh test folder.
    db.bind(DbName::UnFinishedDB, program.folder() + QStringLiteral("data/TempDB.dat"), {},
            Databases::Open::CreateIfMissing);
    // A three-row WordTemp in the in-memory database serves as the working table named in each
    // leaveUnfinished call.
    ASSERT_TRUE(
        db.exec(Databases::memoryName(), QStringLiteral("create table WordTemp(ID INTEGER, DanCi TEXT);"
                                                        "insert into WordTemp values(1,'a'),(2,'b'),(3,'c')"))
            .ok());
    UnfinishedStore store(&db, program.settings, UnfinishedStore::Screen::WordReview);
    // The first save stores the queue 3, 1, 2 and sets FinishProgress to 1.
    ASSERT_TRUE(store.leaveUnfinished(2, 3, std::nullopt, QStringLiteral("WordTemp"), QList<int>{3, 1, 2}));
    EXPECT_EQ(store.finishProgress(), 1);

    QFile held(UnfinishedStore::queueFile());
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_TRUE(store.leaveUnfinished(2, 2, std::nullopt, QStringLiteral("WordTemp"), QList<int>{2, 1}));
    // A reader opened on the old queue before the second save still reads 3, 1, 2 complete, while
    // a fresh read sees 2, 1.
    EXPECT_EQ(held.readAll(), QByteArray("3\r\n1\r\n2\r\n"));
    EXPECT_EQ(store.readQueue(), (QList<int>{2, 1}));
    EXPECT_EQ(store.residualCount(), 2);
    // No temporary file is left beside the two stored files.
    EXPECT_EQ(QDir(program.folder() + QStringLiteral("data")).entryList(QDir::Files),
              (QStringList{QStringLiteral("TempDB.dat"), QStringLiteral("WZStrList.dat")}));

    // The queue's name is taken by a folder: the table alone is no resumable quiz.
    ASSERT_TRUE(QFile::remove(UnfinishedStore::queueFile()));
    // A folder at the queue path makes writing the queue fail.
    ASSERT_TRUE(QDir().mkpath(UnfinishedStore::queueFile()));
    // The table write alone does not count: leaveUnfinished returns false, FinishProgress is 0,
    // and no mode is offered a question.
    EXPECT_FALSE(store.leaveUnfinished(2, 1, std::nullopt, QStringLiteral("WordTemp"), QList<int>{1}));
    EXPECT_EQ(store.finishProgress(), 0);
    EXPECT_EQ(store.questionFor(2), UnfinishedStore::Question::None);
    EXPECT_EQ(store.questionFor(1), UnfinishedStore::Question::None);
}

} // namespace
