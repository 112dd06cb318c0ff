/*
 * Keeps a registry of named SQLite (SQLCipher) database files, opens each one lazily with its key,
 * and runs SQL on it through Query, RowSet and a few whole-table and whole-file helpers. A name is
 * bound to a file, password and open mode by bind(); acquire() then opens the file on first use
 * and caches the shared connection in the binding, outside the registry lock. A Query takes its
 * own reference to that connection for as long as it holds a statement, so rebinding or
 * disconnecting a name never closes a handle that is still in use. The connection's own SQLite
 * mutex is held around each step and its error read, and copyTable holds both connections'
 * mutexes. check() and backupTo() open separate connections and leave the registry's alone.
 */
#include "database.h"

#include "derivedkeys.h"
#include "enginesql.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <utility>

#include <unistd.h>

// One open sqlite3 handle. Shared by the registry and the queries running on it, so that
// the handle is closed only when the last of them lets go.
class DatabaseConnection
{
public:
    // Takes ownership of `db`; `name` is the registry name that appears in its errors.
    DatabaseConnection(sqlite3 *db, const QString &name)
        : m_db(db)
        , m_name(name)
    {
    }
    // Runs when the last shared_ptr is released, so a registry rebind or disconnect only closes
    // the handle once every Query holding it has let go.
    ~DatabaseConnection() { sqlite3_close_v2(m_db); }
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    sqlite3 *handle() const { return m_db; }
    const QString &name() const { return m_name; }

private:
    // Never null for a constructed connection: openConnection and the Databases constructor only
    // wrap a handle that opened.
    sqlite3 *m_db;
    QString m_name;
};

// What bind() recorded for one name. It is replaced by a new object on every real rebind, so
// acquire() can tell by pointer that a binding changed while it was opening the file.
struct Databases::Binding
{
    QString file;
    QByteArray password;
    Open mode;
    // Null until the first successful acquire(), and again after disconnect() or a rebind.
    std::shared_ptr<DatabaseConnection> connection; // guarded by Databases::m_mutex
};

namespace {

// Holds the connection's own (recursive) mutex across a step and the reading of its error
// message, so that another thread's statement cannot replace the message in between.
class ConnectionLock
{
public:
    explicit ConnectionLock(sqlite3 *db)
        : m_mutex(sqlite3_db_mutex(db))
    {
        sqlite3_mutex_enter(m_mutex);
    }
    ~ConnectionLock() { sqlite3_mutex_leave(m_mutex); }
    ConnectionLock(const ConnectionLock &) = delete;
    ConnectionLock &operator=(const ConnectionLock &) = delete;

private:
    sqlite3_mutex *m_mutex;
};

// Both connections of a copy, always taken in the same order so that two copies in
// opposite directions cannot wait for each other.
class PairLock
{
public:
    PairLock(sqlite3 *a, sqlite3 *b)
        : m_first(sqlite3_db_mutex(a))
        , m_second(sqlite3_db_mutex(b))
    {
        // std::less gives a total order even for unrelated pointers, so every pair is entered
        // lowest address first.
        if (std::less<>()(m_second, m_first))
            std::swap(m_first, m_second);
        sqlite3_mutex_enter(m_first);
        // Both handles may share one connection (copying inside one database); its mutex is then
        // entered once and left once.
        if (m_second != m_first)
            sqlite3_mutex_enter(m_second);
    }
    ~PairLock()
    {
        if (m_second != m_first)
            sqlite3_mutex_leave(m_second);
        sqlite3_mutex_leave(m_first);
    }
    PairLock(const PairLock &) = delete;
    PairLock &operator=(const PairLock &) = delete;

private:
    sqlite3_mutex *m_first;
    sqlite3_mutex *m_second;
};

// With a null handle, for example when the open itself failed to allocate one, only the generic
// text for `rc` is available.
DbStatus engineError(sqlite3 *db, int rc, const QString &name)
{
    return DbStatus::failure(rc, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), name);
}

// A file locked by another connection is retried for up to 5 seconds before SQLITE_BUSY is
// returned.
constexpr int kBusyTimeoutMs = 5000;

// Opens `file` with `key` and reads its first page: the key is only tried then, so a wrong
// password shows at connecting rather than somewhere in the middle of a module.
int openKeyed(const QString &file, int flags, const QByteArray &key, sqlite3 **db)
{
    // Even on failure `*db` may be set; the caller closes it either way, and closing a null handle
    // does nothing.
    int rc = sqlite3_open_v2(file.toUtf8().constData(), db, flags, nullptr);
    // An empty key opens the file unencrypted.
    if (rc == SQLITE_OK && !key.isEmpty())
        rc = sqlite3_key(*db, key.constData(), int(key.size()));
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return rc;
}

std::shared_ptr<DatabaseConnection> openConnection(const QString &name, const QString &file,
                                                   const QByteArray &password, bool create, DbStatus &status)
{
    // An empty file means the name was bound with no path; sqlite would otherwise treat it as a
    // private temporary database.
    if (file.isEmpty()) {
        status = DbStatus::failure(SQLITE_CANTOPEN, QStringLiteral("no file bound"), name);
        return {};
    }
    // FULLMUTEX makes the handle usable from several threads and gives it the recursive mutex that
    // ConnectionLock and PairLock take.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (create) {
        flags |= SQLITE_OPEN_CREATE;
        // Creating the missing folders lets a new database be created in a fresh directory.
        QDir().mkpath(QFileInfo(file).absolutePath());
    } else if (!QFileInfo(file).isFile()) {
        status =
            DbStatus::failure(SQLITE_CANTOPEN, QStringLiteral("unable to open database file ") + file, name);
        return {};
    }
    const DerivedKeys::Key key = DerivedKeys::forFile(file, password);
    sqlite3 *db = nullptr;
    const int rc = openKeyed(file, flags, key.sqlKey(password), &db);
    if (rc != SQLITE_OK) {
        status = engineError(db, rc, name);
        // For a file that cannot be opened, the path is added so the message says which file.
        if (status.code == SQLITE_CANTOPEN)
            status.message += u' ' + file;
        sqlite3_close_v2(db);
        return {};
    }
    // This runs only after the key has opened the file and its first page has been read.
    DerivedKeys::remember(key, password);
    status = {};
    return std::make_shared<DatabaseConnection>(db, name);
}

// A connection of its own for a backup, apart from the registry's.
class BackupConnection
{
public:
    // Closes the handle even when open() failed part way.
    ~BackupConnection() { sqlite3_close_v2(m_db); }
    // Unlike openKeyed, no page is read here; callers read one themselves when the key must be
    // tried.
    int open(const QString &file, int flags, const QByteArray &password)
    {
        int rc = sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags, nullptr);
        if (rc == SQLITE_OK && !password.isEmpty())
            rc = sqlite3_key(m_db, password.constData(), int(password.size()));
        if (rc == SQLITE_OK)
            rc = sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        return rc;
    }
    sqlite3 *handle() const { return m_db; }
    // The first column of the first row of `sql`, or empty.
    QString single(const char *sql, int *rc) const
    {
        sqlite3_stmt *stmt = nullptr;
        QString value;
        *rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (*rc == SQLITE_OK) {
            *rc = sqlite3_step(stmt);
            if (*rc == SQLITE_ROW) {
                value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
                *rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return value;
    }

private:
    sqlite3 *m_db = nullptr;
};

bool flushToDisk(const QString &file)
{
    // ReadWrite is needed for the descriptor to be synced; the file was just written by sqlite and
    // closed.
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // Syncing before the rename means the finished copy is on disk before it takes its final name.
    return ::fsync(f.handle()) == 0;
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    // SQLITE_NULL falls to the default and gives an invalid QVariant, which isNull() reports.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}

int bindVariant(sqlite3_stmt *stmt, int i, const QVariant &value)
{
    // A null QVariant of any type binds SQL NULL.
    if (value.isNull())
        return sqlite3_bind_null(stmt, i);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // A null data pointer would bind NULL; an empty recording stays an empty BLOB.
        if (bytes.isEmpty())
            return sqlite3_bind_zeroblob(stmt, i, 0);
        return sqlite3_bind_blob64(stmt, i, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    // Every integer-like type, bool included, binds as a 64-bit integer: true becomes 1.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return sqlite3_bind_int64(stmt, i, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, i, value.toDouble());
    // Anything else, QString included, binds as UTF-8 text; a type with no string conversion binds
    // empty text.
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(stmt, i, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

// Lets ":Word", "@word", "$WORD" and "word" all find the same value: each becomes "word".
QString parameterKey(const QString &name)
{
    const bool prefixed = name.startsWith(u':') || name.startsWith(u'@') || name.startsWith(u'$');
    return (prefixed ? name.mid(1) : name).toLower();
}

} // namespace

// DbStatus --------------------------------------------------------------------------------

QString DbStatus::reason() const
{
    // Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ (266) & 0xff is 10,
    // SQLITE_IOERR, so it gets the disk-error text.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_IOERR:
        return QStringLiteral("读写磁盘出错");
    case SQLITE_NOTADB:
        return QStringLiteral("文件已损坏或密码不对");
    case SQLITE_CORRUPT:
        return QStringLiteral("文件已损坏");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开文件");
    case SQLITE_READONLY:
        return QStringLiteral("文件只读，无法写入");
    case SQLITE_PERM:
        return QStringLiteral("没有读写权限");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("文件正被其他程序使用");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    default:
        // Codes without a readable reason get none, and text() then shows only the message and
        // code.
        return {};
    }
}

QString DbStatus::text() const
{
    const QString why = reason();
    // Without a reason, "no such table: x" with code 1 becomes "no such table: x (1)"; with one,
    // the reason comes first inside full-width brackets.
    const QString body = why.isEmpty() ? QStringLiteral("%1 (%2)").arg(message).arg(code)
                                       : QStringLiteral("%1（%2, %3）").arg(why, message).arg(code);
    return database.isEmpty() ? body : database + QStringLiteral(": ") + body;
}

DbStatus DbStatus::failure(int code, const QString &message, const QString &database)
{
    // A failure never carries SQLITE_OK, so it cannot be mistaken for success.
    return DbStatus{code == SQLITE_OK ? SQLITE_ERROR : code, message, database};
}

// Databases -------------------------------------------------------------------------------

Databases::Databases()
{
    sqlite3 *db = nullptr;
    // The "MEMORY" name is served by this one in-memory database for the object's whole life; it
    // is never bound or rebound.
    const int rc = sqlite3_open_v2(
        ":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK)
        m_memory = std::make_shared<DatabaseConnection>(db, memoryName());
    else
        sqlite3_close_v2(db); // out of memory; every query on "MEMORY" then reports it
}

Databases::~Databases() = default;

// Binding does not open anything; the file is first opened by acquire().
void Databases::bind(const QString &name, const QString &file, const QByteArray &password, Open mode)
{
    // The in-memory database cannot be rebound.
    if (name == memoryName())
        return;
    // Declared before the lock so it is destroyed after the lock is released: closing a handle
    // never happens under the registry mutex.
    std::shared_ptr<DatabaseConnection> old; // closed after the lock is released
    std::lock_guard lock(m_mutex);
    std::shared_ptr<Binding> &slot = m_bindings[name];
    // Binding the same file, password and mode again keeps the open connection.
    if (slot && slot->file == file && slot->password == password && slot->mode == mode)
        return;
    if (slot)
        old = std::move(slot->connection);
    // The old connection is dropped from the registry, but queries still holding it keep it open
    // until they finish.
    slot = std::make_shared<Binding>(Binding{file, password, mode, {}});
}

bool Databases::isBound(const QString &name) const
{
    if (name == memoryName())
        return true;
    std::lock_guard lock(m_mutex);
    return m_bindings.contains(name);
}

// An unbound name, and "MEMORY", give an empty path.
QString Databases::file(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_bindings.constFind(name);
    return it == m_bindings.cend() ? QString() : (*it)->file;
}

bool Databases::isConnected(const QString &name) const
{
    if (name == memoryName())
        return m_memory != nullptr;
    std::lock_guard lock(m_mutex);
    const auto it = m_bindings.constFind(name);
    return it != m_bindings.cend() && (*it)->connection != nullptr;
}

// Opens the file now rather than at the first query, so a missing file or wrong password shows
// here.
DbStatus Databases::connect(const QString &name)
{
    DbStatus status;
    acquire(name, status);
    return status;
}

// Only the registry's reference is dropped; the next acquire() reopens the file.
void Databases::disconnect(const QString &name)
{
    std::shared_ptr<DatabaseConnection> old;
    std::lock_guard lock(m_mutex);
    const auto it = m_bindings.find(name);
    if (it != m_bindings.end())
        old = std::move((*it)->connection);
}

// Returns a connection for `name`, opening it if needed, with `status` set on failure; the caller
// keeps it alive by holding the returned pointer.
std::shared_ptr<DatabaseConnection> Databases::acquire(const QString &name, DbStatus &status)
{
    status = {};
    if (name == memoryName()) {
        if (!m_memory)
            status = DbStatus::failure(SQLITE_NOMEM, QStringLiteral("in-memory database unavailable"), name);
        return m_memory;
    }
    std::shared_ptr<Binding> binding;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_bindings.constFind(name);
        if (it == m_bindings.cend()) {
            status = DbStatus::failure(SQLITE_ERROR, QStringLiteral("database is not bound"), name);
            return {};
        }
        // The copy keeps this binding alive and comparable even if bind() replaces it during the
        // open below.
        binding = *it;
        if (binding->connection)
            return binding->connection;
    }
    // Opening runs the key derivation, which takes a while: not under the registry lock.
    std::shared_ptr<DatabaseConnection> opened = openConnection(
        name, binding->file, binding->password, binding->mode == Open::CreateIfMissing, status);
    if (!opened)
        return {};
    std::shared_ptr<DatabaseConnection> loser; // closed after the lock is released
    std::lock_guard lock(m_mutex);
    const auto it = m_bindings.constFind(name);
    // Either the name was unbound or it was rebound to a new Binding while this thread was opening
    // the file.
    if (it == m_bindings.cend() || *it != binding)
        return opened; // rebound meanwhile: serve this query from the binding it started with
    // Two threads may open the same file at once; the first to store wins, and the other's handle
    // is closed after the lock is released.
    if (binding->connection) {
        loser = std::move(opened); // another thread connected first
        return binding->connection;
    }
    binding->connection = opened;
    return opened;
}

// Runs every statement of `sql` and reads and discards any rows.
DbStatus Databases::exec(const QString &name, const QString &sql)
{
    Query query(*this, name, sql);
    return query.exec();
}

// Names match case-insensitively. On any error the result is false; pass `status` to tell an error
// from a missing table.
bool Databases::tableExists(const QString &name, const QString &table, DbStatus *status)
{
    Query query(
        *this, name,
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=:table COLLATE NOCASE"));
    // Bound as a value, so the table name is never spliced into the SQL.
    query.bind(QStringLiteral(":table"), table);
    bool found = false;
    if (query.open().ok())
        found = query.next();
    if (status)
        *status = query.status();
    return found;
}

DbStatus Databases::dropTable(const QString &name, const QString &table)
{
    return exec(name, QStringLiteral("DROP TABLE IF EXISTS ") + EngineSql::quoteIdentifier(table));
}

// Replaces `toTable` in `toName` with a copy of the structure and rows of `fromTable` in
// `fromName`; the two may be the same database.
DbStatus Databases::copyTable(const QString &fromName, const QString &fromTable, const QString &toName,
                              const QString &toTable)
{
    DbStatus status;
    const std::shared_ptr<DatabaseConnection> source = acquire(fromName, status);
    if (!source)
        return status;
    const std::shared_ptr<DatabaseConnection> target = acquire(toName, status);
    if (!target)
        return status;
    // Same connection and the same name up to case would drop the source before reading it.
    if (source == target && fromTable.compare(toTable, Qt::CaseInsensitive) == 0)
        return DbStatus::failure(
            SQLITE_MISUSE, QStringLiteral("cannot copy table ") + fromTable + QStringLiteral(" onto itself"),
            toName);

    sqlite3 *src = source->handle();
    sqlite3 *dst = target->handle();
    // Held until the copy ends, so no other thread's statement runs on either handle in between.
    PairLock lock(src, dst);

    // The structure: the source's own CREATE statement under the new name.
    QString createSql;
    {
        sqlite3_stmt *stmt = nullptr;
        // The stored CREATE statement is looked up ignoring case, as sqlite matches table names.
        int rc = sqlite3_prepare_v2(
            src, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", -1, &stmt,
            nullptr);
        const QByteArray table = fromTable.toUtf8();
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(stmt, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            createSql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        else if (rc == SQLITE_DONE)
            status = DbStatus::failure(SQLITE_ERROR, QStringLiteral("no such table: ") + fromTable, fromName);
        else
            status = engineError(src, rc, fromName);
        sqlite3_finalize(stmt);
        if (!status.ok())
            return status;
    }
    // An empty result means the CREATE statement could not be rewritten for the new name.
    const QString targetCreate = EngineSql::renameCreateTable(createSql, toTable);
    if (targetCreate.isEmpty())
        return DbStatus::failure(SQLITE_ERROR, QStringLiteral("cannot read the structure of ") + fromTable,
                                 fromName);

    // Only the first error is kept in `status`, so a later failing step does not hide the cause.
    auto run = [&](const QByteArray &sql) {
        const int rc = sqlite3_exec(dst, sql.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && status.ok())
            status = engineError(dst, rc, toName);
        return rc == SQLITE_OK;
    };

    // The structure is read from a file that may have been edited by hand: it runs as one
    // prepared statement, so nothing after it can run too.
    auto runOne = [&](const QByteArray &sql) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(dst, sql.constData(), int(sql.size()), &stmt, &tail);
        // A null statement means the text was blank; text left after the first statement means
        // more than one statement.
        if (rc == SQLITE_OK && (!stmt || !EngineSql::isBlank(QString::fromUtf8(
                                             tail, int(sql.constData() + sql.size() - tail))))) {
            sqlite3_finalize(stmt);
            status = DbStatus::failure(
                SQLITE_ERROR, QStringLiteral("not a single table definition: ") + fromTable, fromName);
            return false;
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(dst);
        if (rc != SQLITE_OK && status.ok())
            status = engineError(dst, rc, toName);
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK;
    };

    // A savepoint on `dst` makes the drop, create and inserts one unit that can be undone on
    // failure.
    if (!run("SAVEPOINT zv_copy_table"))
        return status;
    sqlite3_stmt *select = nullptr;
    sqlite3_stmt *insert = nullptr;
    // The target is dropped first, so an existing table of that name is replaced, not added to.
    const bool created =
        run(QByteArrayLiteral("DROP TABLE IF EXISTS ") + EngineSql::quoteIdentifier(toTable).toUtf8()) &&
        runOne(targetCreate.toUtf8());
    if (created) {
        const QByteArray selectSql =
            QByteArrayLiteral("SELECT * FROM ") + EngineSql::quoteIdentifier(fromTable).toUtf8();
        int rc = sqlite3_prepare_v2(src, selectSql.constData(), -1, &select, nullptr);
        if (rc != SQLITE_OK) {
            status = engineError(src, rc, fromName);
        } else {
            // The INSERT has one positional parameter per selected column, in the same order:
            // three columns give "VALUES (?,?,?)".
            const int columns = sqlite3_column_count(select);
            QByteArray insertSql = QByteArrayLiteral("INSERT INTO ") +
                                   EngineSql::quoteIdentifier(toTable).toUtf8() +
                                   QByteArrayLiteral(" VALUES (");
            for (int i = 0; i < columns; ++i)
                insertSql += i == 0 ? "?" : ",?";
            insertSql += ')';
            rc = sqlite3_prepare_v2(dst, insertSql.constData(), -1, &insert, nullptr);
            if (rc != SQLITE_OK)
                status = engineError(dst, rc, toName);
            // The loop stops at the first failed insert or read.
            while (status.ok() && (rc = sqlite3_step(select)) == SQLITE_ROW) {
                for (int i = 0; i < columns; ++i)
                    sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
                const int written = sqlite3_step(insert);
                if (written != SQLITE_DONE)
                    status = engineError(dst, written, toName);
                // Resetting lets the same prepared INSERT run for the next row; every parameter is
                // bound again each time.
                sqlite3_reset(insert);
            }
            // SQLITE_DONE means every source row was read; anything else is a read error.
            if (status.ok() && rc != SQLITE_DONE)
                status = engineError(src, rc, fromName);
        }
    }
    // Finalizing a statement that was never prepared (null) does nothing.
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    if (status.ok()) {
        run("RELEASE zv_copy_table");
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint open; the RELEASE after it removes
        // it.
        sqlite3_exec(dst, "ROLLBACK TO zv_copy_table", nullptr, nullptr, nullptr);
        sqlite3_exec(dst, "RELEASE zv_copy_table", nullptr, nullptr, nullptr);
    }
    return status;
}

// Copies the binding under the lock so the callers can work on the file without holding the
// registry mutex.
bool Databases::bindingOf(const QString &name, QString *file, QByteArray *password) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_bindings.constFind(name);
    if (it == m_bindings.cend())
        return false;
    *file = (*it)->file;
    *password = (*it)->password;
    return true;
}

DbStatus Databases::check(const QString &name)
{
    QString file;
    QByteArray password;
    if (!bindingOf(name, &file, &password))
        return DbStatus::failure(SQLITE_ERROR, QStringLiteral("database is not bound"), name);
    // A bound file that does not exist yet has nothing to check and counts as sound.
    if (!QFileInfo(file).isFile())
        return {};
    BackupConnection connection;
    // A read-only connection of its own, keyed with the bound password.
    int rc = connection.open(file, SQLITE_OPEN_READONLY, password);
    QString answer;
    if (rc == SQLITE_OK)
        answer = connection.single("PRAGMA quick_check", &rc);
    // quick_check answers "ok" or lists the problems it found; anything but "ok" is reported as
    // SQLITE_CORRUPT.
    if (rc == SQLITE_OK && answer != u"ok"_qs)
        rc = SQLITE_CORRUPT;
    return rc == SQLITE_OK ? DbStatus{} : DbStatus::failure(rc, QString::fromUtf8(sqlite3_errstr(rc)), name);
}

// Writes a consistent copy of the bound file to `to`, which must not exist yet; the copy only
// takes its name once it is complete and checked.
DbStatus Databases::backupTo(const QString &name, const QString &to)
{
    QString from;
    QByteArray password;
    if (!bindingOf(name, &from, &password))
        return DbStatus::failure(SQLITE_ERROR, QStringLiteral("database is not bound"), name);
    if (!QFileInfo(from).isFile())
        return DbStatus::failure(SQLITE_CANTOPEN, QStringLiteral("no database at ") + from);
    if (QFileInfo::exists(to))
        return DbStatus::failure(SQLITE_CANTOPEN, QStringLiteral("the copy exists already: ") + to);
    // The copy is built beside its target: "a.db" is built as "a.db.part", and its journal is
    // "a.db.part-journal".
    const QString temp = to + QStringLiteral(".part");
    const auto removeTemp = [&] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    // Leftovers from an earlier failed backup are removed so the copy starts from an empty file.
    removeTemp();

    DbStatus status;
    {
        BackupConnection source;
        BackupConnection target;
        int rc = source.open(from, SQLITE_OPEN_READONLY, password);
        if (rc == SQLITE_OK)
            source.single("SELECT count(*) FROM sqlite_master", &rc); // a wrong key shows here
        if (rc != SQLITE_OK)
            return DbStatus::failure(rc, QString::fromUtf8(sqlite3_errmsg(source.handle())), from);
        // The copy is opened with the same password as the source.
        rc = target.open(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, password);
        if (rc == SQLITE_OK) {
            // One step copies every page under one read lock: one committed state.
            sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
            if (!backup) {
                rc = sqlite3_errcode(target.handle());
            } else {
                rc = sqlite3_backup_step(backup, -1);
                const int finished = sqlite3_backup_finish(backup);
                // A failing step keeps its own code; otherwise finish's code decides, SQLITE_OK
                // when the copy succeeded.
                rc = rc == SQLITE_DONE ? finished : rc;
            }
        }
        if (rc == SQLITE_OK) {
            // The finished copy is checked before it may replace nothing but the temporary name.
            const QString check = target.single("PRAGMA quick_check", &rc);
            if (rc == SQLITE_OK && check != u"ok"_qs)
                rc = SQLITE_CORRUPT;
        }
        if (rc != SQLITE_OK)
            status = DbStatus::failure(rc, QString::fromUtf8(sqlite3_errstr(rc)), to);
    }
    // QFile::rename fails if `to` has appeared meanwhile, so an existing file is never
    // overwritten.
    if (status.ok() && !(flushToDisk(temp) && QFile::rename(temp, to)))
        status = DbStatus::failure(SQLITE_IOERR, QStringLiteral("cannot write ") + to);
    if (!status.ok())
        removeTemp();
    return status;
}

// RowSet ----------------------------------------------------------------------------------

int RowSet::column(const QString &name) const
{
    // Names are matched without case; when two columns share a name, the first one wins (see
    // Query::open).
    return m_index.value(name.toLower(), -1);
}

QVariant RowSet::value(int row, const QString &name) const
{
    const int c = column(name);
    // A row or column out of range gives a null QVariant, as a NULL value does.
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row][c];
}

QString RowSet::text(int row, const QString &name) const
{
    const QVariant v = value(row, name);
    // NULL gives a null QString, so it can be told from an empty text.
    return v.isNull() ? QString() : v.toString();
}

qint64 RowSet::integer(int row, const QString &name) const
{
    // NULL and unknown names both give 0.
    return value(row, name).toLongLong();
}

QByteArray RowSet::blob(int row, const QString &name) const
{
    const QVariant v = value(row, name);
    return v.isNull() ? QByteArray() : v.toByteArray();
}

bool RowSet::isNull(int row, const QString &name) const
{
    return value(row, name).isNull();
}

// Query -----------------------------------------------------------------------------------

Query::Query(Databases &databases, const QString &name, const QString &sql)
    : m_databases(databases)
    , m_name(name)
    , m_sql(sql)
{
}

// The statement is finalized while this query still holds its connection.
Query::~Query()
{
    close();
}

// Any running statement is dropped; bound parameter values are kept for the new SQL.
void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

// A later value for the same parameter, in any case or with any prefix, replaces the earlier one.
Query &Query::bind(const QString &parameter, const QVariant &value)
{
    m_params.insert(parameterKey(parameter), value);
    return *this;
}

DbStatus Query::fail(int code, const QString &message)
{
    m_status = DbStatus::failure(code, message, m_name);
    return m_status;
}

// sqlite numbers parameters from 1. Each must be named and have a value; values with no matching
// parameter are ignored.
DbStatus Query::bindParameters(sqlite3_stmt *stmt)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(stmt, i);
        // Positional "?" parameters have no name and are refused.
        if (!name)
            return fail(SQLITE_RANGE, QStringLiteral("parameters must be named (:name)"));
        const auto it = m_params.constFind(parameterKey(QString::fromUtf8(name)));
        if (it == m_params.cend())
            return fail(SQLITE_RANGE, QStringLiteral("no value for parameter ") + QString::fromUtf8(name));
        const int rc = bindVariant(stmt, i, *it);
        if (rc != SQLITE_OK)
            return fail(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    return {};
}

// Runs `m_sql` statement by statement: all but the last run to completion here, and a last one
// that returns rows is kept open for next().
DbStatus Query::open()
{
    // Reopening drops the previous statement and columns first.
    close();
    m_status = {};
    if (EngineSql::isBlank(m_sql))
        return fail(SQLITE_MISUSE, QStringLiteral("no SQL statement"));
    // Holding the connection here keeps it open even if the name is rebound or disconnected while
    // rows are read.
    m_connection = m_databases.acquire(m_name, m_status);
    if (!m_connection)
        return m_status;
    sqlite3 *db = m_connection->handle();
    // Held across the whole script so no other thread's statement runs between its statements or
    // replaces the error message.
    ConnectionLock lock(db);

    const QByteArray script = EngineSql::toSqlite(m_sql).toUtf8();
    const char *tail = script.constData();
    const char *const end = tail + script.size();
    // For "DELETE FROM t; SELECT * FROM u" the DELETE runs in this loop and the SELECT becomes
    // m_stmt.
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *next = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &stmt, &next);
        if (rc != SQLITE_OK) {
            m_status = engineError(db, rc, m_name);
            sqlite3_finalize(stmt);
            break;
        }
        tail = next;
        if (!stmt)
            break; // only white space or comments were left
        if (!bindParameters(stmt).ok()) {
            sqlite3_finalize(stmt);
            break;
        }
        // The statement is last when only white space or comments follow it.
        const bool last = EngineSql::isBlank(QString::fromUtf8(tail, int(end - tail)));
        // Only the last statement's rows can be read; rows of earlier SELECTs are stepped through
        // and discarded.
        if (last && sqlite3_column_count(stmt) > 0) {
            m_stmt = stmt;
            break;
        }
        // Statements before the last one, and a last one that returns no rows, run now.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            m_status = engineError(db, rc, m_name);
        // After several statements, these counts describe the last one that ran.
        m_changes = sqlite3_changes(db);
        m_lastInsertId = sqlite3_last_insert_rowid(db);
        sqlite3_finalize(stmt);
        if (!m_status.ok() || last)
            break;
    }
    // On failure the connection is released at once, as no statement is left to read from.
    if (!m_status.ok()) {
        m_connection.reset();
        return m_status;
    }
    if (m_stmt) {
        const int n = sqlite3_column_count(m_stmt);
        for (int i = 0; i < n; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
            m_columns.append(name);
            // A repeated column name keeps the index of its first occurrence.
            if (!m_index.contains(name.toLower()))
                m_index.insert(name.toLower(), i);
        }
    }
    return m_status;
}

DbStatus Query::exec()
{
    if (!open().ok())
        return m_status;
    // Rows are read and discarded so the kept statement runs to its end and its changes and last
    // insert id are recorded.
    while (next()) {
    }
    // The status is carried across close() so the caller gets the result of the run.
    const DbStatus status = m_status;
    close();
    m_status = status;
    return m_status;
}

bool Query::next()
{
    m_hasRow = false;
    // After an error, or once the statement is done, next() keeps returning false.
    if (!m_stmt || !m_status.ok())
        return false;
    sqlite3 *db = m_connection->handle();
    // Held across the step and the reading of its error message.
    ConnectionLock lock(db);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return true;
    }
    if (rc == SQLITE_DONE) {
        m_changes = sqlite3_changes(db);
        m_lastInsertId = sqlite3_last_insert_rowid(db);
    } else {
        m_status = engineError(db, rc, m_name);
    }
    // A finished statement would start over on the next step; it is done with.
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    return false;
}

// Copies every remaining row into `rows`, with the query's column names and index. On error the
// rows read so far stay and the error is returned.
DbStatus Query::readAll(RowSet &rows)
{
    rows = RowSet();
    rows.m_columns = m_columns;
    rows.m_index = m_index;
    const int n = int(m_columns.size());
    while (next()) {
        QVariantList row;
        row.reserve(n);
        // Values are read while the current row is valid, right after next() returned true.
        for (int i = 0; i < n; ++i)
            row.append(columnValue(m_stmt, i));
        rows.m_rows.append(std::move(row));
    }
    return m_status;
}

void Query::close()
{
    if (m_stmt) {
        // The statement is finalized under its connection's lock, before the connection reference
        // is dropped.
        ConnectionLock lock(m_connection->handle());
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_connection.reset();
    m_hasRow = false;
    m_columns.clear();
    m_index.clear();
}

int Query::column(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

// Only the first problem is recorded in the status; later calls leave it as it is.
int Query::fieldIndex(const QString &name) const
{
    // Reading before next() returned true, or after it returned false, counts as misuse.
    if (!m_hasRow) {
        if (m_status.ok())
            m_status = DbStatus::failure(SQLITE_MISUSE, QStringLiteral("no current row"), m_name);
        return -1;
    }
    const int i = column(name);
    if (i < 0 && m_status.ok())
        m_status = DbStatus::failure(SQLITE_ERROR, QStringLiteral("no such field: ") + name, m_name);
    return i;
}

QVariant Query::value(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? QVariant() : columnValue(m_stmt, i);
}

QString Query::text(const QString &name) const
{
    const int i = fieldIndex(name);
    // NULL gives a null QString, unlike an empty text value.
    if (i < 0 || sqlite3_column_type(m_stmt, i) == SQLITE_NULL)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i));
}

qint64 Query::integer(const QString &name) const
{
    const int i = fieldIndex(name);
    // sqlite converts other storage classes to an integer; a missing field gives 0.
    return i < 0 ? 0 : sqlite3_column_int64(m_stmt, i);
}

double Query::real(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? 0.0 : sqlite3_column_double(m_stmt, i);
}

QByteArray Query::blob(const QString &name) const
{
    const int i = fieldIndex(name);
    // NULL gives a null QByteArray, distinct from an empty BLOB.
    if (i < 0 || sqlite3_column_type(m_stmt, i) == SQLITE_NULL)
        return {};
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, i));
}

bool Query::isNull(const QString &name) const
{
    const int i = fieldIndex(name);
    // An unknown field, or no current row, also counts as NULL.
    return i < 0 || sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}
