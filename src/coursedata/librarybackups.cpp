/*
 * Makes, lists and prunes dated copies of the learner's database bound as "User_Data". take()
 * deletes leftovers of interrupted copies and picks today's next number from copies(). It has
 * Databases::backupTo() write the file, then calls thin(), which deletes what the static
 * toRemove() selects. copies() parses file names with namePattern() and sorts them newest first,
 * and takeDailyIfDue() and takeDailyInBackground() build on it. An object holds only a Databases
 * pointer, the folder and the date source; with the file constructors the pointer is owned through
 * m_own.
 */
#include "librarybackups.h"

#include "coursedata/catalogue.h"
#include "coursedata/cipherkeys.h"
#include "settings/inifile.h"
#include "settings/learnerfolder.h"
#include "settings/settingskeys.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Daily leaves the switch and falls through to the return after it, so any value the cases do not
// name also gets the "daily" tag.
const char *tagOf(LibraryBackups::Occasion occasion)
{
    switch (occasion) {
    case LibraryBackups::Occasion::BeforeRestore:
        return "restore";
    case LibraryBackups::Occasion::BeforeImport:
        return "import";
    case LibraryBackups::Occasion::Daily:
        break;
    }
    return "daily";
}

// Captures the date (eight digits), the day's number (two to four digits) and the tag. A
// function-local static is built once and initialised thread-safely. Names that do not match are
// never listed or deleted.
const QRegularExpression &namePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{8})-(\\d{2,4})-(daily|restore|import)\\.dat$"));
    return pattern;
}

} // namespace

LibraryBackups::LibraryBackups(Databases &databases, QString folder, std::function<QDate()> today)
    : m_databases(&databases)
    , m_folder(std::move(folder))
    , m_today(std::move(today))
{
}

// m_databases is set from m_own.get(), which works because m_own is declared first and so
// initialised first. Being a shared_ptr, it keeps the bound library alive in every copy of this
// object, including the one moved to the worker thread.
LibraryBackups::LibraryBackups(const QString &libraryFile, const QByteArray &password, QString folder,
                               std::function<QDate()> today)
    : m_own(std::make_shared<Databases>())
    , m_databases(m_own.get())
    , m_folder(std::move(folder))
    , m_today(std::move(today))
{
    m_own->bind(DbName::UserData, libraryFile, password);
}

// The copies go into the "自动备份" subfolder of the configured or default backup folder.
LibraryBackups::LibraryBackups(const IniFile &settings, std::function<QDate()> today)
    : LibraryBackups(LearnerFolder::locate(QStringLiteral("Data/u_Data.dat")),
                     CourseSecrets::coursePassword(&settings),
                     backupFolder(settings) + u'/' + subfolderName(), std::move(today))
{
}

QString LibraryBackups::libraryFile() const
{
    return m_databases->file(DbName::UserData);
}

QString LibraryBackups::backupFolder(const IniFile &settings)
{
    const QString stored = settings.read(Keys::SystemSet::BackupPath);
    return stored.isEmpty() ? LearnerFolder::backupFolder() : stored;
}

DbStatus LibraryBackups::takeDailyIfDue(bool *taken)
{
    if (taken)
        *taken = false;
    const QDate today = m_today();
    const QList<Copy> existing = copies();
    // Only a Daily copy dated today counts, so a restore or import copy made earlier today does
    // not stop the daily copy.
    const bool done = std::any_of(existing.begin(), existing.end(), [&](const Copy &c) {
        return c.date == today && c.occasion == Occasion::Daily;
    });
    if (done)
        return {};
    QString file;
    const DbStatus status = take(Occasion::Daily, &file);
    // take() returns success with an empty path when there is no library file, so `taken` stays
    // false then.
    if (taken)
        *taken = status.ok() && !file.isEmpty();
    return status;
}

std::future<DbStatus> LibraryBackups::takeDailyInBackground(LibraryBackups backups)
{
    // The object is moved into the lambda, so the worker owns its own copy. A future from
    // std::launch::async blocks in its destructor until the task ends.
    return std::async(std::launch::async, [backups = std::move(backups)]() mutable {
        bool taken = false;
        const DbStatus copied = backups.takeDailyIfDue(&taken);
        if (copied.ok() && taken)
            return copied; // the copy has been read through and checked
        // No copy today, or one that failed (a damaged page may fail it as a plain error):
        // read the library through to tell a damaged one.
        const DbStatus checked = backups.m_databases->check(DbName::UserData);
        // A clean check keeps the copy's own status, which may be a non-damage failure; otherwise
        // the check's error is returned so that isDamage() can see it.
        return checked.ok() ? copied : checked;
    });
}

QString LibraryBackups::damagedText(const QString &libraryFile)
{
    return QStringLiteral("您的学习资料文件已损坏，无法正常读取：\n%1\n\n"
                          "用户单词、用户句子和学习记录可以从备份恢复。现在打开“恢复”，"
                          "选择损坏之前的一份备份吗？\n（自动备份按日期列出，最新的在最前面。）")
        .arg(QDir::toNativeSeparators(libraryFile));
}

bool LibraryBackups::isDamage(const DbStatus &status)
{
    // These are SQLite's codes for a malformed database page and for a file that is not a
    // database.
    return status.code == SQLITE_CORRUPT || status.code == SQLITE_NOTADB;
}

DbStatus LibraryBackups::take(Occasion occasion, QString *file, const QString &protect)
{
    if (file)
        file->clear();
    // A missing library returns success before the folder is made or anything is thinned.
    if (!QFileInfo(libraryFile()).isFile())
        return {};
    if (!QDir().mkpath(m_folder))
        return DbStatus::failure(SQLITE_CANTOPEN, QStringLiteral("cannot make the folder ") + m_folder);
    // What an interrupted copy left: never listed, never to be restored from.
    for (const QString &name : QDir(m_folder).entryList({QStringLiteral("*.dat.part*")}, QDir::Files)) {
        // section() cuts at the first ".part". For example, "20261213-02-daily.dat.part3" becomes
        // "20261213-02-daily.dat", which matches and is removed. Other files holding ".part" are
        // left alone.
        if (namePattern().match(name.section(QStringLiteral(".part"), 0, 0)).hasMatch())
            QFile::remove(m_folder + u'/' + name);
    }
    const QDate today = m_today();
    // The number is today's highest plus one, padded to two digits: with 01 and 02 present the new
    // copy is "-03-". The tag does not affect the count.
    int number = 0;
    for (const Copy &c : copies())
        if (c.date == today)
            number = std::max(number, c.number);
    const QString name = today.toString(QStringLiteral("yyyyMMdd")) + u'-' +
                         QString::number(number + 1).rightJustified(2, u'0') + u'-' +
                         QLatin1String(tagOf(occasion)) + QStringLiteral(".dat");
    const QString path = m_folder + u'/' + name;
    const DbStatus status = m_databases->backupTo(DbName::UserData, path);
    if (!status.ok())
        return status;
    if (file)
        *file = path;
    // Thinning runs only after a successful copy, so a failed copy never costs an older one.
    thin(protect);
    return status;
}

QList<LibraryBackups::Copy> LibraryBackups::copies() const
{
    QList<Copy> found;
    // Symbolic links are skipped, so a link in the folder is neither listed nor deleted.
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = namePattern().match(entry.fileName());
        if (!m.hasMatch())
            continue;
        Copy copy;
        copy.file = entry.absoluteFilePath();
        copy.date = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
        copy.number = m.captured(2).toInt();
        const QString tag = m.captured(3);
        copy.occasion = tag == u"restore"_qs  ? Occasion::BeforeRestore
                        : tag == u"import"_qs ? Occasion::BeforeImport
                                              : Occasion::Daily;
        // A name that matches but holds an impossible date such as "20261399" is dropped here, so
        // it is never listed or deleted.
        if (copy.date.isValid())
            found << copy;
    }
    std::sort(found.begin(), found.end(), [](const Copy &a, const Copy &b) {
        // Date descending, then number descending; the occasion plays no part in the order.
        return a.date != b.date ? a.date > b.date : a.number > b.number;
    });
    return found;
}

QString LibraryBackups::caption(const Copy &copy)
{
    QString what;
    switch (copy.occasion) {
    case Occasion::Daily:
        what = QStringLiteral("启动时的自动备份");
        break;
    case Occasion::BeforeRestore:
        what = QStringLiteral("恢复前的自动备份");
        break;
    case Occasion::BeforeImport:
        what = QStringLiteral("导入前的自动备份");
        break;
    }
    QString text = copy.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("  ") + what;
    // Only the second and later copies of a day get the "当天第N份" suffix.
    if (copy.number > 1)
        text += QStringLiteral("（当天第%1份）").arg(copy.number);
    return text;
}

QList<LibraryBackups::Copy> LibraryBackups::toRemove(const QList<Copy> &copies, const QDate &today)
{
    QList<Copy> newest = copies;
    std::sort(newest.begin(), newest.end(), [](const Copy &a, const Copy &b) {
        return a.date != b.date ? a.date > b.date : a.number > b.number;
    });
    QSet<QString> kept;
    // Walking from the newest, the first copy of each period is kept; a period whose first
    // copy an earlier rule kept already does not count, so weeks reach past the days and
    // months past the weeks.
    const auto keepPeriods = [&](const std::function<qint64(const QDate &)> &period, int count) {
        bool started = false;
        qint64 last = 0;
        int n = 0;
        for (const Copy &c : newest) {
            if (n >= count)
                break;
            const qint64 p = period(c.date);
            // `started` lets the first copy open a period even when its key happens to equal the
            // initial `last` of 0.
            if (started && p == last)
                continue;
            started = true;
            last = p;
            if (!kept.contains(c.file)) {
                kept.insert(c.file);
                ++n;
            }
        }
    };
    keepPeriods([](const QDate &d) { return d.toJulianDay(); }, 7);
    keepPeriods(
        [](const QDate &d) {
            int year = 0;
            const int week = d.weekNumber(&year);
            // weekNumber() gives the ISO week and its year, so late December days in week 1 group
            // with the next year's week 1.
            return qint64(year) * 100 + week;
        },
        4);
    keepPeriods([](const QDate &d) { return qint64(d.year()) * 100 + d.month(); }, 3);
    // Today's copies are the way back from today's restores and imports: all stay.
    QList<Copy> removed;
    for (const Copy &c : newest)
        if (!kept.contains(c.file) && c.date < today)
            removed << c;
    return removed;
}

void LibraryBackups::thin(const QString &protect) const
{
    // copies() gives absolute paths, so `protect` is made absolute for the comparison to match.
    const QString kept = protect.isEmpty() ? QString() : QFileInfo(protect).absoluteFilePath();
    for (const Copy &c : toRemove(copies(), m_today()))
        if (c.file != kept)
            QFile::remove(c.file);
}
