/*
 * Builds the statistics figures in one pass over the whole review log, then adds study time from
 * its own table and the due forecast from the items' current states. Day and week slots are laid
 * out first, so each log entry is dropped into its slot by its day offset from `first`. The split
 * between words and sentences uses the sentence set the store computes. The first failing store
 * call stops the later steps, and its status is the one reported. courseWordCount stands apart: it
 * opens each word book in turn under one connection name to count its words.
 */
#include "review/reviewstats.h"

#include "coursedata/catalogue.h"
#include "review/walltime.h"
#include "settings/programfolder.h"

#include <QFileInfo>

#include <QHash>

ReviewStatistics ReviewStatistics::compute(ReviewStore &store, int historyDays, int courseItems,
                                           DbStatus *status, const QSet<ReviewItemKey> *present)
{
    ReviewStatistics out;
    const QDate today = store.wallTime().today();
    // historyDays includes today: with 7, first is six days back.
    const QDate first = today.addDays(-(historyDays - 1));
    for (QDate d = first; d <= today; d = d.addDays(1))
        out.days.append({d, {}, 0});
    // Starts on the Monday of the first day's week, because dayOfWeek is 1 for Monday. If first
    // falls on a Wednesday (3), the loop steps back two days, so the first week can begin before
    // `first`.
    for (QDate monday = first.addDays(1 - first.dayOfWeek()); monday <= today; monday = monday.addDays(7))
        out.weeks.append({monday, 0, 0});

    DbStatus s;
    // The whole log: whether a review was a retention test depends on the item's review before.
    QHash<QString, qint64> lastSeen;
    // Reads from the epoch rather than from `first`. An early review in the window needs the
    // item's review before it, which may lie outside the window, so lastSeen is updated before the
    // window check skips anything.
    for (const ReviewLogEntry &e : store.log(0, INT64_MAX, &s)) {
        const QString id = e.key.book + QChar(0) + e.key.item;
        const auto previous = lastSeen.constFind(id);
        // An item's first review is never a test. Any later review counts as one when it comes at
        // least one day after the previous one.
        const bool test = previous != lastSeen.cend() && Fsrs::elapsedDays(*previous, e.time) >= 1;
        lastSeen.insert(id, e.time);

        const QDate day = WallTime::dayOf(e.time);
        if (day < first || day > today)
            continue;
        // The log clamps grades to 1…4, so the index is 0…3.
        out.days[int(first.daysTo(day))].reviews[int(e.grade) - 1] += 1;
        if (test) {
            // The index is the number of whole weeks since the first Monday. Every day in the
            // window lies between that Monday and today, so the index stays inside weeks.
            Week &week = out.weeks[int(out.weeks.front().monday.daysTo(day) / 7)];
            week.asked += 1;
            // The bool adds 1 for hard, good or easy.
            week.recalled += e.grade != Fsrs::Grade::Again;
        }
    }

    // Study seconds are read only when the log was read, so `s` keeps the first failure.
    if (s.ok()) {
        const QMap<QDate, int> seconds = store.studySeconds(first, today, &s);
        for (auto it = seconds.cbegin(); it != seconds.cend(); ++it)
            out.days[int(first.daysTo(it.key()))].studySeconds = it.value();
    }

    out.forecast = QList<int>(30, 0);
    out.sentenceForecast = QList<int>(30, 0);
    int knownWords = 0;
    // Split as today's review splits them: an item only ever typed as a sentence comes back in
    // the sentence session, everything else in the word session.
    const QSet<ReviewItemKey> sentences = s.ok() ? store.sentenceItems(&s) : QSet<ReviewItemKey>();
    if (s.ok()) {
        for (const ReviewItem &item : store.allItems(&s)) {
            if (present && !present->contains(item.key))
                continue;
            const bool sentence = sentences.contains(item.key);
            knownWords += !sentence;
            int &learning = sentence ? out.sentenceLearningItems : out.learningItems;
            int &review = sentence ? out.sentenceReviewItems : out.reviewItems;
            ++(item.card.state == Fsrs::State::Review ? review : learning);
            // An overdue item is clamped to 0 and so counts for today. An item due 30 or more days
            // ahead is left out of the forecast but still counts in the learning or review totals.
            const qint64 ahead = std::max<qint64>(0, today.daysTo(WallTime::dayOf(item.card.due)));
            if (ahead < 30)
                (sentence ? out.sentenceForecast : out.forecast)[int(ahead)] += 1;
        }
    }
    // knownWords counts only the present, non-sentence items. The result is clamped at 0 for when
    // the store holds more words than the course.
    out.newItems = std::max(0, courseItems - knownWords);
    if (status)
        *status = s;
    return out;
}

// Collects every book file name first, then binds each existing file in turn under the same name
// and counts its TB_Word rows. It disconnects that name at the end. If the catalogue query fails,
// the result is 0.
int ReviewStatistics::courseWordCount(Databases &databases, const QByteArray &password)
{
    QStringList files;
    Query books(databases, DbName::MenuData, QStringLiteral("select DBFileName from TB_cBook"));
    if (books.open().ok()) {
        while (books.next())
            files << books.text(QStringLiteral("DBFileName"));
    }
    const QString name = QStringLiteral("Review_Count");
    int total = 0;
    for (const QString &file : files) {
        const QString path = ProgramFolder::file(CourseCatalogue::bookFolder(BookKind::Word) + u'\\' + file);
        // Books with no file name or no file on disk add nothing.
        if (file.isEmpty() || !QFileInfo(path).isFile())
            continue;
        databases.bind(name, path, password);
        Query count(databases, name, QStringLiteral("select count(*) as N from TB_Word"));
        if (count.open().ok() && count.next())
            total += int(count.integer(QStringLiteral("N")));
    }
    databases.disconnect(name);
    return total;
}
