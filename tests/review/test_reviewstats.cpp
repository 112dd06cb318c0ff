#include "coursedata/database.h"
#include "coursedata/schema.h"
#include "review/reviewstats.h"
#include "review/studytimelog.h"
#include "review/walltime.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("User_Data");

qint64 at(const QDate &day, int hour)
{
    return QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch();
}

// A learner's library, empty, and its review store on Monday 2026-03-02 at 9:00.
class Library : public ::testing::Test
{
protected:
    void SetUp() override
    {
        databases.bind(kUser, dir.filePath(QStringLiteral("u.dat")), QByteArrayLiteral("k"),
                       Databases::Open::CreateIfMissing);
        ASSERT_TRUE(Schema::create(databases, kUser, Schema::Store::User).ok());
    }

    QTemporaryDir dir;
    Databases databases;
    const QDate day{2026, 3, 2};
    ManualWallTime wall{at(day, 9)};
    ReviewStore store{databases, wall, kUser};
};

using ReviewStatisticsTest = Library;
using StudyTimeLogTest = Library;

TEST_F(ReviewStatisticsTest, DaysWeeksForecastAndStatesFromTheLog)
{
    // Monday 2026-03-02 … Sunday 2026-03-15: two weeks.
    const QDate monday = day;
    const auto key = [](const char *w) {
        return ReviewItemKey::of(QStringLiteral("W.dat"), QString::fromUtf8(w));
    };
    using G = Fsrs::Grade;
    struct Answer
    {
        int day, hour;
        const char *item;
        G grade;
    } answers[] = {
        {0, 9, "uno", G::Good},  {0, 9, "due", G::Again},
        {0, 10, "due", G::Good},                          // same day: no retention test
        {2, 9, "uno", G::Good},  {2, 9, "due", G::Again}, // week 1: 1 of 2
        {8, 9, "uno", G::Hard},  {8, 9, "due", G::Good},
        {8, 9, "tre", G::Easy}, // week 2: 2 of 2
    };
    for (const Answer &a : answers) {
        wall.set(at(monday.addDays(a.day), a.hour));
        ASSERT_TRUE(store.record(key(a.item), a.grade, ReviewMode::Recall, 0).ok());
    }
    // A sentence typed: one more review that day, but not a word to schedule.
    wall.set(at(monday.addDays(8), 9));
    ASSERT_TRUE(store
                    .record(ReviewItemKey::of(QStringLiteral("S.dat"), QStringLiteral("Ciao!")), G::Good,
                            ReviewMode::SentenceInput, 0)
                    .ok());
    ASSERT_TRUE(store.addStudySeconds(monday.addDays(2), 420).ok());
    wall.set(at(monday.addDays(13), 20));

    const ReviewStatistics stats = ReviewStatistics::compute(store, 14, 10);
    ASSERT_EQ(stats.days.size(), 14);
    EXPECT_EQ(stats.days.front().day, monday);
    EXPECT_EQ(stats.days.back().day, monday.addDays(13));
    EXPECT_EQ(stats.days[0].reviews, (std::array<int, 4>{1, 0, 2, 0}));
    EXPECT_EQ(stats.days[2].reviews, (std::array<int, 4>{1, 0, 1, 0}));
    EXPECT_EQ(stats.days[8].reviews, (std::array<int, 4>{0, 1, 2, 1}));
    EXPECT_EQ(stats.days[2].studySeconds, 420);
    EXPECT_EQ(stats.days[3].studySeconds, 0);

    ASSERT_EQ(stats.weeks.size(), 2);
    EXPECT_EQ(stats.weeks[0].asked, 2);
    EXPECT_DOUBLE_EQ(stats.weeks[0].retention(), 0.5);
    EXPECT_EQ(stats.weeks[1].asked, 2); // "tre" was new that day
    EXPECT_DOUBLE_EQ(stats.weeks[1].retention(), 1.0);

    EXPECT_EQ(stats.newItems, 7);
    EXPECT_EQ(stats.learningItems + stats.reviewItems, 3);
    int forecast = 0;
    for (int n : stats.forecast)
        forecast += n;
    EXPECT_EQ(stats.forecast.size(), 30);
    // Every item is due within a month of its last review here, overdue ones today.
    EXPECT_EQ(forecast, 3);
    for (const ReviewItem &item : store.allItems()) {
        if (item.key.book == QStringLiteral("S.dat"))
            continue;
        const qint64 ahead = std::max<qint64>(0, wall.today().daysTo(WallTime::dayOf(item.card.due)));
        EXPECT_GE(stats.forecast[int(ahead)], 1);
    }
}

// A sentence typed comes back in the sentence session: the statistics count it there, on the
// day it is due, and never among the words, even a word due the same day.
TEST_F(ReviewStatisticsTest, SentencesHaveTheirOwnForecastAndStates)
{
    const ReviewItemKey word = ReviewItemKey::of(QStringLiteral("W.dat"), QStringLiteral("uno"));
    const ReviewItemKey known = ReviewItemKey::of(QStringLiteral("j_S.dat"), QStringLiteral("Ciao a tutti!"));
    const ReviewItemKey missed = ReviewItemKey::of(QStringLiteral("j_S.dat"), QStringLiteral("Buongiorno."));
    // The same grade at the same moment: the word and the sentence fall due on the same day.
    ASSERT_TRUE(store.record(word, Fsrs::Grade::Easy, ReviewMode::Recall, 0).ok());
    ASSERT_TRUE(store.record(known, Fsrs::Grade::Easy, ReviewMode::SentenceInput, 0).ok());
    ASSERT_TRUE(store.record(missed, Fsrs::Grade::Again, ReviewMode::SentenceInput, 0).ok());
    const QDate due = WallTime::dayOf(store.card(known).due);
    ASSERT_EQ(WallTime::dayOf(store.card(word).due), due);
    const int ahead = int(day.daysTo(due));
    ASSERT_GT(ahead, 0);
    ASSERT_LT(ahead, 30);

    DbStatus status;
    ReviewStatistics stats = ReviewStatistics::compute(store, 7, 10, &status);
    ASSERT_TRUE(status.ok()) << status.text().toStdString();
    QList<int> words(30, 0), sentences(30, 0);
    words[ahead] = 1;
    sentences[0] = 1; // the one missed, asked again in minutes
    sentences[ahead] = 1;
    EXPECT_EQ(stats.forecast, words);
    ASSERT_EQ(stats.sentenceForecast, sentences);
    EXPECT_EQ(stats.learningItems, 0);
    EXPECT_EQ(stats.reviewItems, 1);
    EXPECT_EQ(stats.newItems, 9);
    EXPECT_EQ(stats.sentenceLearningItems, 1);
    EXPECT_EQ(stats.sentenceReviewItems, 1);

    // Left undone past their day, both sentences are due today.
    wall.set(at(due.addDays(3), 9));
    stats = ReviewStatistics::compute(store, 7, 10);
    EXPECT_EQ(stats.sentenceForecast[0], 2);
    EXPECT_EQ(stats.forecast[0], 1);
}

// A word the learner deleted keeps its log, but today's review can no longer ask it: the
// forecast and the states leave it out when told what the books hold.
TEST_F(ReviewStatisticsTest, ItemsGoneFromTheBooksAreLeftOutOfTheForecastAndStates)
{
    const ReviewItemKey kept = ReviewItemKey::of(QStringLiteral("u_Data.dat"), QStringLiteral("ciao"));
    const ReviewItemKey deleted = ReviewItemKey::of(QStringLiteral("u_Data.dat"), QStringLiteral("addio"));
    for (const ReviewItemKey &key : {kept, deleted})
        ASSERT_TRUE(store.record(key, Fsrs::Grade::Again, ReviewMode::Spelling, 1000).ok());
    const QSet<ReviewItemKey> present{kept};
    for (const auto &[books, count] :
         {std::pair{static_cast<const QSet<ReviewItemKey> *>(nullptr), 2}, std::pair{&present, 1}}) {
        DbStatus status;
        const ReviewStatistics stats = ReviewStatistics::compute(store, 7, 10, &status, books);
        ASSERT_TRUE(status.ok());
        EXPECT_EQ(stats.forecast.value(0), count);
        EXPECT_EQ(stats.learningItems + stats.reviewItems, count);
        EXPECT_EQ(stats.newItems, 10 - count);
        EXPECT_EQ(stats.days.back().reviews[0], 2); // the reviews themselves stay counted
    }
}

TEST_F(StudyTimeLogTest, GathersTicksIntoMinutesPerDayAndSkipsLongGaps)
{
    wall.set(at(day, 23));
    StudyTimeLog log(store);

    qint64 ms = 1000;
    log.tick(ms); // the start
    const auto run = [&](int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            ms += 100;
            log.tick(ms);
        }
    };
    run(59);
    EXPECT_TRUE(store.studySeconds(day, day).isEmpty()); // less than a minute stays in memory
    run(61);
    ms += 30 * 60'000; // asleep for half an hour
    log.tick(ms);
    run(30);
    wall.set(at(day.addDays(1), 0));
    log.flush();
    const QMap<QDate, int> expected{{day, 120}, {day.addDays(1), 30}};
    EXPECT_EQ(store.studySeconds(day, day.addDays(1)), expected);
}

} // namespace
