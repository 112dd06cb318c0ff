#pragma once

#include "review/reviewstore.h"

#include <QDate>
#include <QList>
#include <array>

// The figures of "学习统计", worked out from the review log, the items' states and the study
// time. Plain numbers per day or week: the statistics window only draws them.
struct ReviewStatistics
{
    struct Day
    {
        QDate day;
        std::array<int, 4> reviews{}; // by grade: again, hard, good, easy
        int studySeconds = 0;
    };
    struct Week
    {
        QDate monday;
        int recalled = 0; // reviews of items last seen a day or more before, answered hard or better
        int asked = 0;    // all such reviews
        // The share recalled, or −1 for a week without such reviews.
        double retention() const { return asked ? double(recalled) / asked : -1.0; }
    };

    QList<Day> days;   // the last `historyDays` days, oldest first, today last
    QList<Week> weeks; // the weeks those days touch, oldest first
    // Words and sentences apart, as today's review asks them in sessions of their own; the
    // reviews above count both.
    QList<int> forecast;   // words due on each of the next 30 days; today includes the overdue
    int newItems = 0;      // course words never graded
    int learningItems = 0; // learning or relearning
    int reviewItems = 0;
    // Sentences typed in input practice; the course's sentences never typed are not counted.
    QList<int> sentenceForecast; // as `forecast`
    int sentenceLearningItems = 0;
    int sentenceReviewItems = 0;

    // `present`, when given: the items still in the books. The forecast and the states leave
    // out the others (a word the learner deleted), as today's review cannot ask them.
    static ReviewStatistics compute(ReviewStore &store, int historyDays, int courseItems,
                                    DbStatus *status = nullptr, const QSet<ReviewItemKey> *present = nullptr);

    // The words of every word book in the menu catalogue ("Menu_Data"), for the count of
    // words never studied. A book whose file is missing counts nothing.
    static int courseWordCount(Databases &databases, const QByteArray &password);
};
