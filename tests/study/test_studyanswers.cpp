#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "review/reviewstore.h"
#include "review/walltime.h"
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

} // namespace
