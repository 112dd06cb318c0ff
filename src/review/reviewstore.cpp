/*
 * Keeps the review database: one row per item with its scheduler card, a log row per graded
 * answer, study seconds per day, and the fitted model parameters. Every query runs through
 * withTables. That function adds the schema once per run and retries work that failed on a missing
 * table. record is the write path: it reads the card, lets the scheduler compute the next one, and
 * writes the log row and the card in one transaction. The read methods feed the review session,
 * the statistics and the fit. loadParameters, refit and refitIfGrown decide which parameters the
 * scheduler schedules with.
 */
#include "review/reviewstore.h"

#include "coursedata/reviewschema.h"
#include "coursedata/schema.h"
#include "review/walltime.h"

#include <QStringList>

namespace {

// Maps one ReviewItem row onto a card. The row must carry every column named here, as the Select *
// queries below provide.
Fsrs::Card readCard(const Query &q)
{
    Fsrs::Card c;
    c.state = Fsrs::State(q.integer(QStringLiteral("State")));
    c.step = int(q.integer(QStringLiteral("Step")));
    c.stability = q.real(QStringLiteral("Stability"));
    c.difficulty = q.real(QStringLiteral("Difficulty"));
    c.lastReview = q.integer(QStringLiteral("LastReview"));
    c.due = q.integer(QStringLiteral("Due"));
    c.reps = int(q.integer(QStringLiteral("Reps")));
    c.lapses = int(q.integer(QStringLiteral("Lapses")));
    return c;
}

ReviewItem readItem(const Query &q)
{
    return {{q.text(QStringLiteral("Book")), q.text(QStringLiteral("Item"))},
            q.text(QStringLiteral("Meaning")),
            readCard(q)};
}

// A missing table is recognised only by the error text. Any other failure passes through
// withTables without a retry.
bool missingTable(const DbStatus &status)
{
    return !status.ok() && status.message.contains(QStringLiteral("no such table"));
}

} // namespace

// trimmed strips only the ends of the file name. simplified also collapses runs of inner
// whitespace in the foreign text, so " a  b " and "a b" give the same key.
ReviewItemKey ReviewItemKey::of(const QString &bookFile, const QString &foreignText)
{
    return {bookFile.trimmed(), foreignText.simplified()};
}

ReviewStore::ReviewStore(Databases &databases, WallTime &wallTime, const QString &databaseName)
    : m_databases(databases)
    , m_wallTime(wallTime)
    , m_name(databaseName)
{
}

// The same script serves as the once-per-run index check on a database that already has its
// tables. There, a failure only logs a warning.
DbStatus ReviewStore::ensureTables()
{
    return m_databases.exec(m_name, Schema::reviewScript());
}

// Runs `work`; when a table is missing (an older library, a restored old backup), creates the
// review tables and runs it once more.
template <class F> DbStatus ReviewStore::withTables(F &&work)
{
    // A library made by an earlier version lacks the newer indexes: added once per run. Without
    // them (a full disk) the queries still answer, only slower.
    if (!m_indexesChecked) {
        // Set before the attempt, so a failing check is not repeated on every query.
        m_indexesChecked = true;
        if (const DbStatus added = ensureTables(); !added.ok())
            qWarning("the review log's indexes could not be added: %s", qPrintable(added.text()));
    }
    // work may run twice. That is why each collecting lambda clears its output first, so a failed
    // first run leaves no duplicates.
    DbStatus status = work();
    if (missingTable(status)) {
        status = ensureTables();
        if (status.ok())
            status = work();
    }
    return status;
}

DbStatus ReviewStore::record(const ReviewItemKey &key, Fsrs::Grade grade, ReviewMode mode, int answerMs,
                             const QString &meaning, Fsrs::Card *after)
{
    // Taken once, outside the lambda, so a retry uses the same time for the log row and the card.
    const qint64 now = m_wallTime.nowSecs();
    Fsrs::Card next;
    const DbStatus status = withTables([&]() -> DbStatus {
        DbStatus s;
        // A nested withTables call. An item without a row gives a default-constructed Fsrs::Card
        // as the state before this review.
        const Fsrs::Card before = card(key, &s);
        if (!s.ok())
            return s;
        next = m_scheduler.review(before, grade, now);

        // BEGIN IMMEDIATE takes SQLite's write lock at once. The log row and the card row are then
        // written together or, after ROLLBACK, not at all.
        s = m_databases.exec(m_name, QStringLiteral("BEGIN IMMEDIATE"));
        if (!s.ok())
            return s;
        Query log(m_databases, m_name,
                  QStringLiteral("Insert into ReviewLog(Book, Item, ReviewTime, Grade, Mode, AnswerMs) "
                                 "values(:book, :item, :time, :grade, :mode, :ms)"));
        log.bind(QStringLiteral("book"), key.book)
            .bind(QStringLiteral("item"), key.item)
            .bind(QStringLiteral("time"), now)
            .bind(QStringLiteral("grade"), int(grade))
            .bind(QStringLiteral("mode"), int(mode))
            .bind(QStringLiteral("ms"), answerMs);
        s = log.exec();
        if (s.ok()) {
            // Insert or replace rewrites the whole row. An empty meaning is bound as NULL, so the
            // coalesce keeps the meaning already stored.
            Query item(m_databases, m_name,
                       QStringLiteral("Insert or replace into ReviewItem(Book, Item, Meaning, State, Step, "
                                      "Stability, Difficulty, LastReview, Due, Reps, Lapses) values(:book, "
                                      ":item, coalesce(:meaning, (select Meaning from ReviewItem where "
                                      "Book=:book and Item=:item)), :state, :step, :s, :d, :last, :due, "
                                      ":reps, :lapses)"));
            item.bind(QStringLiteral("book"), key.book)
                .bind(QStringLiteral("item"), key.item)
                .bind(QStringLiteral("meaning"), meaning.isEmpty() ? QVariant() : QVariant(meaning))
                .bind(QStringLiteral("state"), int(next.state))
                .bind(QStringLiteral("step"), next.step)
                .bind(QStringLiteral("s"), next.stability)
                .bind(QStringLiteral("d"), next.difficulty)
                .bind(QStringLiteral("last"), next.lastReview)
                .bind(QStringLiteral("due"), next.due)
                .bind(QStringLiteral("reps"), next.reps)
                .bind(QStringLiteral("lapses"), next.lapses);
            s = item.exec();
        }
        if (!s.ok()) {
            // The ROLLBACK's own status is dropped, and the insert's error is returned.
            m_databases.exec(m_name, QStringLiteral("ROLLBACK"));
            return s;
        }
        return m_databases.exec(m_name, QStringLiteral("COMMIT"));
    });
    // after is written only on success, so a failed record leaves the caller's card untouched.
    if (status.ok() && after)
        *after = next;
    return status;
}

Fsrs::Card ReviewStore::card(const ReviewItemKey &key, DbStatus *status)
{
    Fsrs::Card c;
    const DbStatus s = withTables([&] {
        Query q(m_databases, m_name,
                QStringLiteral("Select * from ReviewItem where Book=:book and Item=:item"));
        q.bind(QStringLiteral("book"), key.book).bind(QStringLiteral("item"), key.item);
        DbStatus r = q.open();
        if (r.ok() && q.next())
            c = readCard(q);
        // Reports the open error if there was one, otherwise the query's status after stepping. A
        // missing row gives an ok status and a default card.
        return r.ok() ? q.status() : r;
    });
    if (status)
        *status = s;
    return c;
}

QList<ReviewItem> ReviewStore::dueItems(qint64 until, DbStatus *status)
{
    QList<ReviewItem> items;
    const DbStatus s = withTables([&] {
        items.clear();
        Query q(m_databases, m_name,
                QStringLiteral("Select * from ReviewItem where Due<:until order by Due, Book, Item"));
        q.bind(QStringLiteral("until"), until);
        DbStatus r = q.open();
        while (r.ok() && q.next())
            items.append(readItem(q));
        return r.ok() ? q.status() : r;
    });
    if (status)
        *status = s;
    return items;
}

int ReviewStore::dueTodayCount(DbStatus *status)
{
    return int(dueItems(WallTime::endOfDay(m_wallTime.today()), status).size());
}

QList<ReviewItem> ReviewStore::allItems(DbStatus *status)
{
    // Reuses the due query with no real upper bound, so all items come back in due order.
    return dueItems(INT64_MAX, status);
}

QList<ReviewLogEntry> ReviewStore::log(qint64 from, qint64 until, DbStatus *status)
{
    QList<ReviewLogEntry> entries;
    const DbStatus s = withTables([&] {
        entries.clear();
        Query q(m_databases, m_name,
                QStringLiteral("Select * from ReviewLog where ReviewTime>=:from and ReviewTime<:until "
                               "order by ReviewTime, ID"));
        q.bind(QStringLiteral("from"), from).bind(QStringLiteral("until"), until);
        DbStatus r = q.open();
        while (r.ok() && q.next()) {
            ReviewLogEntry e;
            e.key = {q.text(QStringLiteral("Book")), q.text(QStringLiteral("Item"))};
            e.time = q.integer(QStringLiteral("ReviewTime"));
            // Clamped to 1…4 so that grade − 1 stays a valid index in the statistics.
            e.grade = Fsrs::Grade(std::clamp<qint64>(q.integer(QStringLiteral("Grade")), 1, 4));
            e.mode = ReviewMode(q.integer(QStringLiteral("Mode")));
            e.answerMs = int(q.integer(QStringLiteral("AnswerMs")));
            entries.append(e);
        }
        return r.ok() ? q.status() : r;
    });
    if (status)
        *status = s;
    return entries;
}

// An item counts as a sentence only when every logged review of it was sentence input. A single
// review in any other mode moves it to the word side. group by returns each key once.
QSet<ReviewItemKey> ReviewStore::sentenceItems(DbStatus *status)
{
    QSet<ReviewItemKey> items;
    const DbStatus s = withTables([&] {
        items.clear();
        Query q(m_databases, m_name,
                QStringLiteral("Select Book, Item from ReviewLog as s where Mode=:sentence and not exists "
                               "(Select 1 from ReviewLog as o where o.Book=s.Book and o.Item=s.Item and "
                               "o.Mode<>:sentence) group by Book, Item"));
        q.bind(QStringLiteral("sentence"), int(ReviewMode::SentenceInput));
        DbStatus r = q.open();
        while (r.ok() && q.next())
            items.insert({q.text(QStringLiteral("Book")), q.text(QStringLiteral("Item"))});
        return r.ok() ? q.status() : r;
    });
    if (status)
        *status = s;
    return items;
}

// Counts the distinct items answered on the day in word modes that had no word-mode answer before
// the day started. For example, an item typed only as a sentence last week and first studied as a
// word today counts today.
int ReviewStore::newWordsOn(const QDate &day, DbStatus *status)
{
    int count = 0;
    const DbStatus s = withTables([&] {
        Query q(m_databases, m_name,
                // The day's answers, by the time index, of items with none before the day.
                QStringLiteral("Select count(*) as N from (Select Book, Item from ReviewLog as t where "
                               "ReviewTime>=:from and ReviewTime<:until and Mode<>:sentence and not exists "
                               "(Select 1 from ReviewLog as e where e.Book=t.Book and e.Item=t.Item and "
                               "e.ReviewTime<:from and e.Mode<>:sentence) group by Book, Item)"));
        q.bind(QStringLiteral("sentence"), int(ReviewMode::SentenceInput))
            .bind(QStringLiteral("from"), WallTime::startOfDay(day))
            .bind(QStringLiteral("until"), WallTime::endOfDay(day));
        DbStatus r = q.open();
        if (r.ok() && q.next())
            count = int(q.integer(QStringLiteral("N")));
        return r.ok() ? q.status() : r;
    });
    if (status)
        *status = s;
    return count;
}

std::vector<Fsrs::ItemHistory> ReviewStore::histories(DbStatus *status)
{
    std::vector<Fsrs::ItemHistory> items;
    QHash<QString, int> index;
    for (const ReviewLogEntry &e : log(0, INT64_MAX, status)) {
        // Joins book and item with a NUL character so that "ab"+"c" and "a"+"bc" stay apart.
        const QString id = e.key.book + QChar(0) + e.key.item;
        auto it = index.find(id);
        if (it == index.end()) {
            it = index.insert(id, int(items.size()));
            items.emplace_back();
        }
        // Histories keep the order in which items first appear. The log is in time order, so each
        // history is in time order, as ItemHistory requires.
        items[*it].push_back({e.time, int(e.grade)});
    }
    return items;
}

// Starts from the defaults. No row, a wrong number of fields, an unparsable field or values
// outside withinBounds all leave the scheduler on the defaults. The parameters are set even when
// the query failed.
DbStatus ReviewStore::loadParameters()
{
    Fsrs::Parameters w = Fsrs::defaultParameters();
    const DbStatus s = withTables([&] {
        Query q(m_databases, m_name, QStringLiteral("Select Parameters from ReviewModel where ID=1"));
        DbStatus r = q.open();
        if (r.ok() && q.next()) {
            const QStringList parts = q.text(QStringLiteral("Parameters")).split(u',');
            if (parts.size() == Fsrs::kParameterCount) {
                Fsrs::Parameters stored;
                bool ok = true;
                // The loop stops at the first field that does not parse, leaving ok false.
                for (int i = 0; i < Fsrs::kParameterCount && ok; ++i)
                    stored[i] = parts[i].toDouble(&ok);
                // A damaged row falls back to the defaults rather than scheduling nonsense.
                if (ok && Fsrs::withinBounds(stored))
                    w = stored;
            }
        }
        return r.ok() ? q.status() : r;
    });
    m_scheduler.setParameters(w);
    return s;
}

Fsrs::FitResult ReviewStore::refit(const Fsrs::FitOptions &options, DbStatus *status)
{
    DbStatus s;
    const auto items = histories(&s);
    // The fit starts from the parameters in use. It runs even when reading the log failed, but its
    // result is then neither stored nor applied.
    Fsrs::FitResult result = Fsrs::fit(items, m_scheduler.options().parameters, options);
    if (s.ok() && result.improved) {
        QStringList parts;
        for (double x : result.parameters)
            parts << QString::number(x, 'g', 17);
        Query q(m_databases, m_name,
                QStringLiteral(
                    "Insert or replace into ReviewModel(ID, Parameters, FittedAt, Reviews, LossBefore, "
                    "LossAfter) values(1, :w, :at, :n, :before, :after)"));
        q.bind(QStringLiteral("w"), parts.join(u','))
            .bind(QStringLiteral("at"), m_wallTime.nowSecs())
            .bind(QStringLiteral("n"), result.trainingReviews + result.heldOutReviews)
            .bind(QStringLiteral("before"), result.heldOutLossBefore)
            .bind(QStringLiteral("after"), result.heldOutLossAfter);
        // The row is written before the scheduler switches, so a failed write leaves the running
        // and the stored parameters alike.
        s = withTables([&] { return q.exec(); });
        if (s.ok())
            m_scheduler.setParameters(result.parameters);
    }
    if (status)
        *status = s;
    return result;
}

bool ReviewStore::refitIfGrown(DbStatus *status)
{
    // The last try is row 2 of ReviewModel, beside the kept parameters of row 1; its "Reviews"
    // is the log's length then.
    qint64 reviews = 0;
    // −1 means there has been no try yet, which allows a fit as soon as the log is long enough.
    qint64 tried = -1;
    DbStatus s = withTables([&] {
        Query count(m_databases, m_name, QStringLiteral("Select count(*) as N from ReviewLog"));
        DbStatus r = count.open();
        if (r.ok() && count.next())
            reviews = count.integer(QStringLiteral("N"));
        if (r.ok())
            r = count.status();
        // Closes the count before the next query on the same connection.
        count.close();
        Query last(m_databases, m_name, QStringLiteral("Select Reviews from ReviewModel where ID=2"));
        if (r.ok())
            r = last.open();
        if (r.ok() && last.next())
            tried = last.integer(QStringLiteral("Reviews"));
        return r.ok() ? last.status() : r;
    });
    // Too short a log keeps the defaults whatever the fit finds: nothing to run or to note.
    const bool grown =
        reviews >= Fsrs::FitOptions().minimumReviews &&
        (tried < 0 || reviews < tried || reviews - tried >= std::max<qint64>(kRefitAfterReviews, tried / 10));
    // Worked example: with tried = 3000, a refit waits for max(kRefitAfterReviews, 300) more
    // reviews. A log shorter than at the last try also refits.
    if (!s.ok() || !grown) {
        if (status)
            *status = s;
        return false;
    }
    // Default options, the same that set the minimumReviews threshold above.
    const Fsrs::FitResult result = refit({}, &s);
    if (s.ok()) {
        // Row 2 records each try, won or lost, so growth is measured from the last try. Its
        // parameter text is empty, and loadParameters reads only row 1.
        Query q(m_databases, m_name,
                QStringLiteral(
                    "Insert or replace into ReviewModel(ID, Parameters, FittedAt, Reviews, LossBefore, "
                    "LossAfter) values(2, '', :at, :n, :before, :after)"));
        q.bind(QStringLiteral("at"), m_wallTime.nowSecs())
            .bind(QStringLiteral("n"), reviews)
            .bind(QStringLiteral("before"), result.heldOutLossBefore)
            .bind(QStringLiteral("after"), result.heldOutLossAfter);
        s = withTables([&] { return q.exec(); });
    }
    if (status)
        *status = s;
    // true means a fit was run, whatever status storing its result returned.
    return true;
}

DbStatus ReviewStore::addStudySeconds(const QDate &day, int seconds)
{
    // A non-positive amount returns an ok status without touching the database.
    if (seconds <= 0)
        return {};
    // Insert or ignore makes sure the day's row exists with 0 seconds. The update then adds to it,
    // so repeated calls add up.
    return withTables([&] {
        const QString key = day.toString(Qt::ISODate);
        Query add(m_databases, m_name,
                  QStringLiteral("Insert or ignore into StudyTime(Day, Seconds) values(:day, 0)"));
        add.bind(QStringLiteral("day"), key);
        DbStatus r = add.exec();
        if (!r.ok())
            return r;
        Query q(m_databases, m_name,
                QStringLiteral("Update StudyTime set Seconds=Seconds+:s where Day=:day"));
        q.bind(QStringLiteral("s"), seconds).bind(QStringLiteral("day"), key);
        return q.exec();
    });
}

QMap<QDate, int> ReviewStore::studySeconds(const QDate &from, const QDate &to, DbStatus *status)
{
    QMap<QDate, int> out;
    const DbStatus s = withTables([&] {
        out.clear();
        // Days are stored as ISO text, which sorts in date order. The string comparisons therefore
        // select from..to inclusive.
        Query q(m_databases, m_name, QStringLiteral("Select * from StudyTime where Day>=:from and Day<=:to"));
        q.bind(QStringLiteral("from"), from.toString(Qt::ISODate))
            .bind(QStringLiteral("to"), to.toString(Qt::ISODate));
        DbStatus r = q.open();
        while (r.ok() && q.next())
            out.insert(QDate::fromString(q.text(QStringLiteral("Day")), Qt::ISODate),
                       int(q.integer(QStringLiteral("Seconds"))));
        return r.ok() ? q.status() : r;
    });
    if (status)
        *status = s;
    return out;
}
