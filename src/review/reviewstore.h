#pragma once

#include "coursedata/database.h"
#include "review/fsrs.h"
#include "review/fsrsfit.h"
#include "review/grading.h"

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class WallTime;

// One thing the learner studies: a word or sentence of a book, named by the book's file and
// the foreign text (trimmed, inner spaces folded), which survive a rebuild of the course.
struct ReviewItemKey
{
    QString book;
    QString item;

    static ReviewItemKey of(const QString &bookFile, const QString &foreignText);
    bool operator==(const ReviewItemKey &o) const { return book == o.book && item == o.item; }
};

inline size_t qHash(const ReviewItemKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.book, key.item);
}

struct ReviewItem
{
    ReviewItemKey key;
    QString meaning;
    Fsrs::Card card;
};

struct ReviewLogEntry
{
    ReviewItemKey key;
    qint64 time = 0;
    Fsrs::Grade grade = Fsrs::Grade::Good;
    ReviewMode mode = ReviewMode::WordByWord;
    int answerMs = 0;
};

// The review log, the memory state of every studied item and the fitted parameters, in the
// learner's user database ("User_Data").
//
// Each answer is one short transaction (the log row and the item's new state together), so a
// program killed at any moment loses at most the answer in flight, and the transaction never
// holds the connection the lesson-menu workers share for longer than two small writes. A
// library without these tables (from before them, or restored from an old backup) gets them,
// empty, on first use. UI thread.
class ReviewStore
{
public:
    ReviewStore(Databases &databases, WallTime &wallTime, const QString &databaseName);

    Fsrs::Scheduler &scheduler() { return m_scheduler; }
    const Fsrs::Scheduler &scheduler() const { return m_scheduler; }
    WallTime &wallTime() { return m_wallTime; }

    // Grades an answer now: appends it to the log and moves the item's memory state.
    DbStatus record(const ReviewItemKey &key, Fsrs::Grade grade, ReviewMode mode, int answerMs,
                    const QString &meaning = {}, Fsrs::Card *after = nullptr);

    // The item's state; a never-studied item is a new card.
    Fsrs::Card card(const ReviewItemKey &key, DbStatus *status = nullptr);
    // Items due before `until` (seconds since the epoch), earliest first.
    QList<ReviewItem> dueItems(qint64 until, DbStatus *status = nullptr);
    // Items due by the end of the learner's today.
    int dueTodayCount(DbStatus *status = nullptr);
    QList<ReviewItem> allItems(DbStatus *status = nullptr);
    QList<ReviewLogEntry> log(qint64 from = 0, qint64 until = INT64_MAX, DbStatus *status = nullptr);
    // Items only ever answered as sentences: today's review never asks them.
    QSet<ReviewItemKey> sentenceItems(DbStatus *status = nullptr);
    // Words first graded on `day`, for the daily limit of new words: sentences, which today's
    // review never asks, do not use it up.
    int newWordsOn(const QDate &day, DbStatus *status = nullptr);

    // The log as item histories, for the fit.
    std::vector<Fsrs::ItemHistory> histories(DbStatus *status = nullptr);

    // Fits the parameters to the log and keeps them (stored and used) when they beat the
    // current ones on held-out items. Returns what the fit found.
    Fsrs::FitResult refit(const Fsrs::FitOptions &options = {}, DbStatus *status = nullptr);
    // The fit at start-up, only once the log has grown by a tenth (and by at least
    // kRefitAfterReviews) since the last one tried, or has shrunk (a library restored): on a
    // log of years the fit takes a good part of a second, and a few days' answers hardly
    // move it. A log too short to fit is left alone, unwritten. Returns whether it ran.
    bool refitIfGrown(DbStatus *status = nullptr);
    static constexpr int kRefitAfterReviews = 200;
    // Puts the stored parameters to use (the defaults when none are stored).
    DbStatus loadParameters();

    // Study time per local day, in seconds.
    DbStatus addStudySeconds(const QDate &day, int seconds);
    QMap<QDate, int> studySeconds(const QDate &from, const QDate &to, DbStatus *status = nullptr);

private:
    DbStatus ensureTables();
    template <class F> DbStatus withTables(F &&work);

    Databases &m_databases;
    WallTime &m_wallTime;
    QString m_name;
    Fsrs::Scheduler m_scheduler;
    bool m_indexesChecked = false;
};
