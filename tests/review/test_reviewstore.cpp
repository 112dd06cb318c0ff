/*
 * Exercises ReviewStore against an encrypted user file in a temporary directory, driving it with a
 * ManualWallTime so that due days, day counts and log times follow a clock the test sets. Answers
 * go through record(), which writes a log row and updates the item's card; the tests then read
 * back dueItems, dueTodayCount, card, log, histories and study seconds, or query the tables
 * directly. Some tests reopen the file through a second Databases, fork a child and kill it while
 * it writes, or run under onFullDisk. Afterwards they check that the log rows and each item's Reps
 * still agree.
 */
#include "coursedata/database.h"
#include "coursedata/reviewschema.h"
#include "coursedata/schema.h"
#include "review/reviewstore.h"
#include "review/walltime.h"

#include <QTemporaryDir>

#include "fulldisk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every bind of the user file in this test file passes this same key, the forked children's
// included.
const QByteArray kPassword = QByteArrayLiteral("review-test");
const QString kUser = QStringLiteral("User_Data");

// 2026-03-02 08:00 local time: a morning's lesson.
qint64 morning(int day)
{
    // The local date and time are built first and then converted, so each step of day is one local
    // calendar day at 08:00, not a fixed 86400 seconds; morning(2) is the start day plus two, at
    // 08:00.
    return QDateTime(QDate(2026, 3, 2).addDays(day), QTime(8, 0)).toSecsSinceEpoch();
}

// Each test gets a fresh temporary directory, an encrypted user file created with the user schema,
// and a manual clock set to the morning of day 0.
class ReviewStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("u_Data.dat"));
        // CreateIfMissing lets this first bind make the file; later binds in the tests leave it
        // out and open the file that now exists.
        databases.bind(kUser, file, kPassword, Databases::Open::CreateIfMissing);
        // A failed ASSERT here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(Schema::create(databases, kUser, Schema::Store::User).ok());
    }

    // Declared first, so the directory exists before SetUp uses it and is destroyed only after
    // databases, since members are destroyed in reverse order.
    QTemporaryDir dir;
    QString file;
    Databases databases;
    // Tests move this clock with advance() by seconds and set() to an absolute epoch second.
    ManualWallTime wall{morning(0)};
};

ReviewItemKey word(int i)
{
    // Key of the i-th test word in one book: word(3) has the item text "parola3".
    return ReviewItemKey::of(QStringLiteral("Word01.dat"), QStringLiteral("parola%1").arg(i));
}

// Words studied in word by word and spelling today come due on the model's days, and answering
// them again moves them on as the model says (FSRS-6 defaults: 2, then 11, then 46 days).
TEST_F(ReviewStoreTest, StudiedWordsComeDueOnTheModelsDaysOverWeeks)
{
    ReviewStore store(databases, wall, kUser);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(store.record(word(i), Fsrs::Grade::Good, ReviewMode::WordByWord, 3000).ok());
    }
    EXPECT_EQ(store.dueTodayCount(), 5); // the ten-minute learning step is still today
    // Ten minutes on, each word reaches its learning step, and a second Good answer, in another
    // mode, graduates it.
    wall.advance(600);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(store.record(word(i), Fsrs::Grade::Good, ReviewMode::Spelling, 4000).ok());
    }

    // One row per morning: the day to jump to, the count dueTodayCount must give, and whether to
    // answer the due words.
    struct Step
    {
        int day;
        int due;
        bool answer; // answer every due word "good" that morning
    } steps[] = {
        {0, 0, false},  {1, 0, false},  {2, 5, true},  // graduated with 2 days
        {3, 0, false},  {12, 0, false}, {13, 5, true}, // then 11
        {14, 0, false}, {58, 0, false}, {59, 5, false},
    };
    for (const Step &s : steps) {
        wall.set(morning(s.day));
        // The due list is taken first, so the loop below answers exactly the words due by the end
        // of today.
        const QList<ReviewItem> due = store.dueItems(WallTime::endOfDay(wall.today()));
        EXPECT_EQ(store.dueTodayCount(), s.due) << "day " << s.day;
        if (!s.answer)
            continue;
        for (const ReviewItem &item : due) {
            Fsrs::Card after;
            // The last two arguments pass an empty meaning and a card that receives the item's
            // state after the answer.
            ASSERT_TRUE(store.record(item.key, Fsrs::Grade::Good, ReviewMode::Recall, 2500, {}, &after).ok());
            EXPECT_EQ(after.state, Fsrs::State::Review);
        }
    }
    const Fsrs::Card card = store.card(word(0));
    // Two answers on day 0, one on day 2 and one on day 13 give each word 4 reps; 5 words × 4
    // answers make the 20 log rows, and the last answer sets the next due to day 59.
    EXPECT_EQ(card.reps, 4);
    EXPECT_EQ(WallTime::dayOf(card.due), QDate(2026, 3, 2).addDays(59));
    EXPECT_EQ(store.log().size(), 20);
}

TEST_F(ReviewStoreTest, LogAndStateSurviveReopeningAndKeyIgnoresSpacing)
{
    {
        // The store lives only inside this block, so it is gone before the connection is dropped.
        ReviewStore store(databases, wall, kUser);
        // The item text has leading, trailing and doubled spaces; the log and the card lookup
        // below both use the trimmed, single-spaced form.
        ASSERT_TRUE(
            store
                .record(ReviewItemKey::of(QStringLiteral("Word01.dat"), QStringLiteral(" buon  giorno ")),
                        Fsrs::Grade::Again, ReviewMode::Dictation, 9100, QStringLiteral("早上好"))
                .ok());
    }
    // Closing the first connection and opening the file through another makes the checks read what
    // reached the file.
    databases.disconnect(kUser);
    Databases other;
    other.bind(kUser, file, kPassword);
    ReviewStore store(other, wall, kUser);
    const auto log = store.log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].key.item, QStringLiteral("buon giorno"));
    EXPECT_EQ(log[0].grade, Fsrs::Grade::Again);
    EXPECT_EQ(log[0].mode, ReviewMode::Dictation);
    EXPECT_EQ(log[0].answerMs, 9100);
    // The clock never moved, so the logged time is the fixture's start.
    EXPECT_EQ(log[0].time, morning(0));
    const auto items = store.allItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].meaning, QStringLiteral("早上好"));
    EXPECT_EQ(store.card(ReviewItemKey::of(QStringLiteral("Word01.dat"), QStringLiteral("buon giorno"))).reps,
              1);
}

// A library from before the review log has none of its tables: it reads as an empty log and
// gets the tables at its first use.
TEST_F(ReviewStoreTest, OldLibraryWithoutTheTablesStartsAnEmptyLog)
{
    const QString old = dir.filePath(QStringLiteral("old.dat"));
    // A second library with only an unrelated table and none of the review tables.
    databases.bind(QStringLiteral("Old"), old, kPassword, Databases::Open::CreateIfMissing);
    ASSERT_TRUE(
        databases.exec(QStringLiteral("Old"), QStringLiteral("Create table TB_Word(ID AUTOINC, DanCi Memo)"))
            .ok());
    ReviewStore store(databases, wall, QStringLiteral("Old"));

    DbStatus status;
    // Each read passes a status to show that the missing tables give empty results, not an error.
    EXPECT_TRUE(store.log(0, INT64_MAX, &status).isEmpty());
    EXPECT_TRUE(status.ok()) << status.text().toStdString();
    EXPECT_EQ(store.dueTodayCount(&status), 0);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(store.card(word(1), &status).state, Fsrs::State::New);
    EXPECT_TRUE(status.ok());
    // This first answer creates the review tables; the older table must still be there afterwards.
    EXPECT_TRUE(store.record(word(1), Fsrs::Grade::Easy, ReviewMode::ListenChoose, 1500).ok());
    EXPECT_EQ(store.log().size(), 1);
    EXPECT_TRUE(databases.tableExists(QStringLiteral("Old"), QStringLiteral("TB_Word")));
}

// A library whose log was made before the index by mode gets it at its first use, so that
// counting the sentences does not read a log of years each time the home page shows.
TEST_F(ReviewStoreTest, AnOlderLogGetsTheIndexByModeAtFirstUse)
{
    // Looks the index up by name in sqlite_master; a count of 1 means it exists.
    const auto hasIndex = [&] {
        Query q(databases, kUser,
                QStringLiteral("Select count(*) as N from sqlite_master where type='index' and "
                               "name='ReviewLog_Mode'"));
        return q.open().ok() && q.next() && q.integer(QStringLiteral("N")) == 1;
    };
    ASSERT_TRUE(hasIndex()); // a new library has it from the start
    // Without the index, this library looks like one whose log was made before it.
    ASSERT_TRUE(databases.exec(kUser, QStringLiteral("Drop index ReviewLog_Mode")).ok());
    ReviewStore store(databases, wall, kUser);
    DbStatus status;
    // The result is not needed: calling sentenceItems is the first use that must bring the index
    // back.
    store.sentenceItems(&status);
    EXPECT_TRUE(status.ok()) << qPrintable(status.text());
    EXPECT_TRUE(hasIndex());
}

TEST_F(ReviewStoreTest, NewWordsAndStudyTimeAreCountedPerLocalDay)
{
    ReviewStore store(databases, wall, kUser);
    // An answer time of 0 does not matter here; only the day of each word's first answer counts.
    store.record(word(1), Fsrs::Grade::Good, ReviewMode::WordByWord, 0);
    store.record(word(2), Fsrs::Grade::Good, ReviewMode::WordByWord, 0);
    // A sentence is not a new word: practising sentences leaves today's new words as they were.
    store.record(ReviewItemKey::of(QStringLiteral("j_Sentence.dat"), QStringLiteral("Ciao!")),
                 Fsrs::Grade::Good, ReviewMode::SentenceInput, 0);
    wall.set(morning(1));
    store.record(word(1), Fsrs::Grade::Good, ReviewMode::WordByWord, 0); // not new any more
    store.record(word(3), Fsrs::Grade::Good, ReviewMode::WordByWord, 0);
    // Day 0 counts words 1 and 2, day 1 only word 3; the sentence and word 1's second answer add
    // nothing.
    EXPECT_EQ(store.newWordsOn(QDate(2026, 3, 2)), 2);
    EXPECT_EQ(store.newWordsOn(QDate(2026, 3, 3)), 1);
    EXPECT_EQ(store.newWordsOn(QDate(2026, 3, 4)), 0);

    // Seconds for one day add up: 600 + 45 gives 645.
    ASSERT_TRUE(store.addStudySeconds(QDate(2026, 3, 2), 600).ok());
    ASSERT_TRUE(store.addStudySeconds(QDate(2026, 3, 2), 45).ok());
    ASSERT_TRUE(store.addStudySeconds(QDate(2026, 3, 4), 30).ok());
    // Adding zero succeeds but leaves no entry, since the expected map has no key for that day.
    EXPECT_TRUE(store.addStudySeconds(QDate(2026, 3, 5), 0).ok());
    const QMap<QDate, int> expected{{QDate(2026, 3, 2), 645}, {QDate(2026, 3, 4), 30}};
    // Days with no seconds are absent from the map, not present with zero.
    EXPECT_EQ(store.studySeconds(QDate(2026, 3, 1), QDate(2026, 3, 31)), expected);
}

TEST_F(ReviewStoreTest, FittedParametersAreKeptOnlyWhenBetterAndReloaded)
{
    // Moving a few parameters away from the defaults gives simulated answers that a fit can tell
    // apart from the defaults.
    Fsrs::Parameters truth = Fsrs::defaultParameters();
    truth[0] = 0.5;
    truth[1] = 1.8;
    truth[2] = 4.0;
    truth[3] = 12.0;
    truth[8] = 1.6;
    truth[20] = 0.3;
    const auto items = Fsrs::simulateHistory(truth, Fsrs::defaultParameters(), 10000, 5);
    // The review tables are made before any ReviewStore exists, so the simulated rows can be
    // inserted straight into the log.
    ASSERT_TRUE(databases.exec(kUser, Schema::reviewScript()).ok());
    // One transaction around every insert, so all the rows are written in a single commit.
    ASSERT_TRUE(databases.exec(kUser, QStringLiteral("BEGIN")).ok());
    for (size_t i = 0; i < items.size(); ++i) {
        for (const Fsrs::ReviewEvent &e : items[i]) {
            Query q(databases, kUser,
                    QStringLiteral("Insert into ReviewLog(Book, Item, ReviewTime, Grade, Mode, AnswerMs) "
                                   "values('B', :item, :t, :g, 1, 0)"));
            // The history's index becomes its item text, so each simulated history is one item in
            // book B.
            q.bind(QStringLiteral("item"), QString::number(i))
                .bind(QStringLiteral("t"), e.time)
                .bind(QStringLiteral("g"), e.grade);
            ASSERT_TRUE(q.exec().ok());
        }
    }
    ASSERT_TRUE(databases.exec(kUser, QStringLiteral("COMMIT")).ok());

    ReviewStore store(databases, wall, kUser);
    // histories groups the log back by item, one per simulated history.
    EXPECT_EQ(store.histories().size(), items.size());
    const Fsrs::FitResult result = store.refit();
    // On failure the held-out losses before and after the fit are printed.
    ASSERT_TRUE(result.improved) << result.heldOutLossBefore << " " << result.heldOutLossAfter;
    EXPECT_EQ(store.scheduler().options().parameters, result.parameters);

    // A new store starts on the defaults; fitted parameters come back only through loadParameters.
    ReviewStore again(databases, wall, kUser);
    EXPECT_EQ(again.scheduler().options().parameters, Fsrs::defaultParameters());
    ASSERT_TRUE(again.loadParameters().ok());
    // Each parameter is compared within a few units in the last place rather than bit for bit.
    for (int i = 0; i < Fsrs::kParameterCount; ++i)
        EXPECT_DOUBLE_EQ(again.scheduler().options().parameters[i], result.parameters[i]) << i;

    // A damaged row is not used.
    ASSERT_TRUE(databases.exec(kUser, QStringLiteral("Update ReviewModel set Parameters='1,2,x'")).ok());
    // A row that cannot be read still gives an ok status, and the scheduler stays on the defaults.
    ASSERT_TRUE(again.loadParameters().ok());
    EXPECT_EQ(again.scheduler().options().parameters, Fsrs::defaultParameters());
}

// The start-up fit runs on a log that has grown enough since the last try to move the
// parameters, and after a restore that shortened the log; not at every start.
TEST_F(ReviewStoreTest, TheStartUpFitRunsOnlyOnceTheLogHasGrown)
{
    ASSERT_TRUE(databases.exec(kUser, Schema::reviewScript()).ok());
    // Rows inserted so far; answer and forgetLast keep it equal to the log's length.
    int next = 0;
    const auto answer = [&](int count) {
        ASSERT_TRUE(databases.exec(kUser, QStringLiteral("BEGIN")).ok());
        Query q(databases, kUser,
                QStringLiteral("Insert into ReviewLog(Book, Item, ReviewTime, Grade, Mode, AnswerMs) "
                               "values('B', :item, :t, 3, 1, 0)"));
        for (int i = 0; i < count; ++i, ++next) {
            // Items cycle through 300 names and each block of 300 rows lands one morning later:
            // row 650 is item 50 on day 2.
            q.bind(QStringLiteral("item"), QString::number(next % 300))
                .bind(QStringLiteral("t"), morning(next / 300));
            ASSERT_TRUE(q.exec().ok());
        }
        // The statement is closed before COMMIT, so it is finished when the transaction ends.
        q.close();
        ASSERT_TRUE(databases.exec(kUser, QStringLiteral("COMMIT")).ok());
    };
    const auto forgetLast = [&](int count) {
        ASSERT_TRUE(
            databases
                .exec(kUser, QStringLiteral("Delete from ReviewLog where ID in (Select ID from ReviewLog "
                                            "order by ID desc limit %1)")
                                 .arg(count))
                .ok());
        next -= count;
    };
    // Steps run in order on one growing log: the first two leave 3000 rows, 299 more make 3299,
    // under a tenth past the fit at 3000, and one more reaches 3300; deleting 2800 leaves 500, a
    // shorter log.
    struct Step
    {
        const char *what;
        std::function<void()> before;
        bool runs;
    } steps[] = {
        {"too short a log to fit", [&] { answer(Fsrs::FitOptions().minimumReviews - 1); }, false},
        {"never tried", [&] { answer(3001 - Fsrs::FitOptions().minimumReviews); }, true},
        {"nothing new", [] {}, false},
        {"a tenth less one", [&] { answer(299); }, false},
        {"a tenth", [&] { answer(1); }, true},
        {"a restored library with a shorter log", [&] { forgetLast(2800); }, true},
        {"a short log, less than the least step more", [&] { answer(ReviewStore::kRefitAfterReviews - 1); },
         false},
        {"the least step more", [&] { answer(1); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        // A new store for each step, so what the last try saw has to come from the file.
        ReviewStore store(databases, wall, kUser);
        DbStatus status;
        EXPECT_EQ(store.refitIfGrown(&status), step.runs);
        EXPECT_TRUE(status.ok()) << qPrintable(status.text());
    }
}

// A program killed while answering loses at most that answer: every item's state agrees with
// its log rows, whatever moment the kill came.
TEST_F(ReviewStoreTest, KilledWhileAnsweringLosesAtMostTheAnswerInFlight)
{
    // The fixture's connection is closed, so only the child and the watcher below hold the file.
    databases.disconnect(kUser);
    for (int round = 0; round < 3; ++round) {
        // Each of the three rounds kills a fresh child that writes to the same file.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Databases own;
            own.bind(kUser, file, kPassword);
            ManualWallTime t(morning(0));
            ReviewStore store(own, t, kUser);
            // The loop never ends by itself; only the SIGKILL below stops the child.
            for (int i = 0;; ++i) {
                t.advance(3600);
                // Seven words, one hour apart, with grades cycling through 1 to 4.
                store.record(word(i % 7), Fsrs::Grade(1 + i % 4), ReviewMode::Spelling, 1000);
            }
        }
        // Let it answer for a while, then kill it outright.
        Databases watch;
        watch.bind(kUser, file, kPassword);
        for (int tries = 0; tries < 20000; ++tries) {
            Query q(watch, kUser, QStringLiteral("Select count(*) as N from ReviewLog"));
            // Waits until this round has added 20 more rows, polling every 2 ms for up to 20000
            // tries.
            if (q.open().ok() && q.next() && q.integer(QStringLiteral("N")) >= 20 * (round + 1))
                break;
            usleep(2000);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The child must have died by the signal, not left its loop.
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    Databases after;
    after.bind(kUser, file, kPassword);
    Query check(after, kUser, QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.open().ok() && check.next());
    EXPECT_EQ(check.text(QStringLiteral("integrity_check")), QStringLiteral("ok"));
    // For each item, Reps in ReviewItem must match its count of log rows; a kill that landed
    // between the two writes would leave them apart.
    Query q(after, kUser,
            QStringLiteral("Select I.Item, I.Reps, (Select count(*) from ReviewLog L where L.Book=I.Book and "
                           "L.Item=I.Item) as Logged from ReviewItem I"));
    ASSERT_TRUE(q.open().ok());
    int items = 0;
    while (q.next()) {
        ++items;
        EXPECT_EQ(q.integer(QStringLiteral("Reps")), q.integer(QStringLiteral("Logged")))
            << q.text(QStringLiteral("Item")).toStdString();
    }
    // All seven words were answered within the first 20 rows.
    EXPECT_EQ(items, 7);
}

// On a full disk the answers that could not be written are lost and said to be, and only
// those: the log stays whole and agrees with the items' states, and the learner is told why
// in Chinese.
TEST_F(ReviewStoreTest, AFullDiskLosesOnlyTheAnswersItCouldNotWrite)
{
    databases.disconnect(kUser);
    // The lambda runs where the directory fills up; the bytes it returns come back as run.report.
    const FullDiskRun run = onFullDisk(dir.path(), 16384, [this]() -> QByteArray {
        Databases own;
        own.bind(kUser, file, kPassword);
        ManualWallTime t(morning(0));
        ReviewStore store(own, t, kUser);
        int written = 0;
        DbStatus failure;
        // Stops at the first failed answer and keeps its status.
        for (int i = 0; i < 5000 && failure.ok(); ++i) {
            t.advance(3600);
            const DbStatus status = store.record(word(i), Fsrs::Grade(1 + i % 4), ReviewMode::Spelling, 1000);
            if (status.ok())
                ++written;
            else
                failure = status;
        }
        // Later answers do no harm either; one may find room again (a page freed by the
        // failed one) and then counts among those written.
        for (int i = 0; i < 3; ++i)
            written += store.record(word(i), Fsrs::Grade::Good, ReviewMode::Spelling, 1000).ok();
        // Three lines: the answers written, the low byte of the error code (SQLite's primary
        // result code) and the message.
        return QByteArray::number(written) + '\n' + QByteArray::number(failure.code & 0xff) + '\n' +
               failure.text().toUtf8();
    });
    ZV_RUN_ON_FULL_DISK(run);
    const QList<QByteArray> report = run.report.split('\n');
    ASSERT_EQ(report.size(), 3) << run.report.constData();
    const int written = report[0].toInt();
    EXPECT_GT(written, 0);
    EXPECT_EQ(report[1].toInt(), SQLITE_FULL) << report[2].constData();
    EXPECT_TRUE(QString::fromUtf8(report[2]).contains(QStringLiteral("磁盘空间不足")))
        << report[2].constData();

    Databases after;
    after.bind(kUser, file, kPassword);
    Query check(after, kUser, QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.open().ok() && check.next());
    EXPECT_EQ(check.text(QStringLiteral("integrity_check")), QStringLiteral("ok"));
    Query logged(
        after, kUser,
        QStringLiteral("Select count(*) as N, (Select sum(Reps) from ReviewItem) as R from ReviewLog"));
    ASSERT_TRUE(logged.open().ok() && logged.next());
    // Both the log's row count and the sum of Reps equal the successful answers, so no failed
    // answer left half its writes.
    EXPECT_EQ(logged.integer(QStringLiteral("N")), written);
    EXPECT_EQ(logged.integer(QStringLiteral("R")), written);

    // With room again, answers are written as before.
    ReviewStore store(after, wall, kUser);
    // Outside the filled directory, a new answer is written to the same file.
    EXPECT_TRUE(store.record(word(written), Fsrs::Grade::Good, ReviewMode::Spelling, 1000).ok());
}

} // namespace
