#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>

struct sqlite3_stmt;
class DatabaseConnection;

// The outcome of a database operation. The engine's result code (SQLITE_OK = 0,
// SQLITE_NOTADB = 26 for a wrong password, SQLITE_CANTOPEN = 14 for a missing file, …) and
// its English message; callers put their own Chinese text around it.
struct DbStatus
{
    int code = 0;
    QString message;
    QString database; // logical name the operation addressed

    bool ok() const { return code == 0; }
    // What the learner is told of a failure the engine names, in Chinese ("磁盘空间不足");
    // empty for the rest.
    QString reason() const;
    // "Word_Data: 文件已损坏或密码不对（file is not a database, 26）", or without a known
    // reason "Word_Data: no such table: T (1)".
    QString text() const;

    static DbStatus failure(int code, const QString &message, const QString &database = {});
};

// The registry of logical database names: the only way the program reaches a database file.
//
// A binding is (logical name, file, password). Binding opens nothing; the connection is made
// by the first query on the name and stays open until disconnect(). Binding the name to
// another file or password drops the old connection. A file must exist unless it was bound
// with Open::CreateIfMissing (the course builder and a new user database); a query on a
// missing file fails and leaves no file behind. An empty password means a plain, unencrypted
// file (the unfinished-word store).
//
// "MEMORY" is always there: one in-memory database for the lifetime of this object, where the
// modules create and drop their work tables. It cannot be bound or disconnected.
//
// Threads: every method of Databases may be called from any thread. The lesson-menu workers
// query "Menu_Data" and "User_Data" while the UI thread uses the same or other names: each
// name has one connection in serialized mode, so statements of several threads on it take
// turns. A Query object belongs to the thread that uses it, but two Query objects on the
// same name may live on different threads. disconnect() and a new binding never pull a
// connection from under an open Query: the query keeps the old connection until it is
// closed, and the next query connects afresh. Since the threads share a name's connection,
// they also share its transaction: a BEGIN on "User_Data" takes in whatever a menu worker
// reads meanwhile, so keep transactions on the workers' names short. copyTable() holds both
// connections for its whole run.
class Databases
{
public:
    enum class Open
    {
        Existing,
        CreateIfMissing
    };

    static QString memoryName() { return QStringLiteral("MEMORY"); }

    Databases();
    ~Databases();
    Databases(const Databases &) = delete;
    Databases &operator=(const Databases &) = delete;

    void bind(const QString &name, const QString &file, const QByteArray &password,
              Open mode = Open::Existing);
    bool isBound(const QString &name) const;
    QString file(const QString &name) const; // empty when not bound
    bool isConnected(const QString &name) const;

    // Connects now instead of at the first query; reports a missing file or a wrong password.
    DbStatus connect(const QString &name);
    void disconnect(const QString &name);

    // Runs a script that needs no parameters (table scripts, schema).
    DbStatus exec(const QString &name, const QString &sql);
    bool tableExists(const QString &name, const QString &table, DbStatus *status = nullptr);
    DbStatus dropTable(const QString &name, const QString &table);

    // Copies a table's structure (columns, types, keys, AUTOINCREMENT) and rows, in row order,
    // to another table, replacing a target of that name. Works between any two names, so
    // from a file into "MEMORY" and back. The target is changed all or nothing. Indexes are
    // not copied.
    DbStatus copyTable(const QString &fromName, const QString &fromTable, const QString &toName,
                       const QString &toTable);

    // A copy of the whole file bound to `name`, with its password, at `target`, which must
    // not exist yet. The engine's online backup runs from a connection of its own, so the
    // file may be in use, even in the middle of a change on another connection: the copy
    // holds the last committed state. It is written under a temporary name, checked and
    // only then renamed, so on any failure nothing is left at `target`.
    DbStatus backupTo(const QString &name, const QString &target);
    // Reads the whole file bound to `name` through a connection of its own and checks it
    // (the engine's quick check): SQLITE_CORRUPT when a page is damaged, SQLITE_NOTADB when
    // the file is not one of ours at all. A missing file passes: there is nothing to lose.
    DbStatus check(const QString &name);

private:
    // The file and password bound to `name`; false when it is not bound.
    bool bindingOf(const QString &name, QString *file, QByteArray *password) const;
    friend class Query;
    struct Binding;

    std::shared_ptr<DatabaseConnection> acquire(const QString &name, DbStatus &status);

    mutable std::mutex m_mutex;
    QHash<QString, std::shared_ptr<Binding>> m_bindings;
    std::shared_ptr<DatabaseConnection> m_memory;
};

// Rows read into memory, for code that moves around a result by position.
class RowSet
{
public:
    QStringList columns() const { return m_columns; }
    int size() const { return int(m_rows.size()); }
    int column(const QString &name) const; // -1 when absent; names match without regard to case

    QVariant value(int row, const QString &name) const;
    QString text(int row, const QString &name) const;
    qint64 integer(int row, const QString &name) const;
    QByteArray blob(int row, const QString &name) const;
    bool isNull(int row, const QString &name) const;

private:
    friend class Query;
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};

// A query on one logical name: SQL text with named parameters (":dept1"), read row by row.
//
// The text may be a script of several statements separated by ';' (the modules' table
// scripts drop, create and select in one text); every statement but the last runs to its
// end at open(), the last one gives the rows. Engine type words in table scripts are
// translated first (see enginesql.h), so the scripts run as they stand.
//
// Values are always bound, never pasted into the text. Every parameter in the text needs a
// value; a value for a parameter the text lacks is ignored. Readers take the column name
// without regard to case; an unknown name reads as null and sets an error in status().
//
//     Query q(databases, "Word_Data", "select * From TB_Word Where Lesson=:dept1");
//     q.bind(":dept1", lesson);
//     if (!q.open().ok()) ...
//     while (q.next()) use(q.text("DanCi"), q.blob("Sound_Zv"));
//     if (!q.status().ok()) ... // an error while stepping ends the loop too
class Query
{
public:
    Query(Databases &databases, const QString &name, const QString &sql = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setSql(const QString &sql); // closes the query
    QString sql() const { return m_sql; }
    QString database() const { return m_name; }

    // ":dept1" and "dept1" name the same parameter. A null QVariant binds SQL NULL; QString
    // binds text, QByteArray a BLOB (an empty one stays a zero-length BLOB, not NULL).
    Query &bind(const QString &parameter, const QVariant &value);
    Query &bind(const QString &parameter, const QString &value) { return bind(parameter, QVariant(value)); }
    Query &bind(const QString &parameter, const char *value)
    {
        return bind(parameter, QString::fromUtf8(value));
    }
    Query &bind(const QString &parameter, const QByteArray &value)
    {
        return bind(parameter, QVariant(value));
    }
    Query &bind(const QString &parameter, int value) { return bind(parameter, QVariant(value)); }
    Query &bind(const QString &parameter, qint64 value) { return bind(parameter, QVariant(value)); }
    Query &bind(const QString &parameter, double value) { return bind(parameter, QVariant(value)); }
    Query &bindNull(const QString &parameter) { return bind(parameter, QVariant()); }
    void clearBindings() { m_params.clear(); }

    // Connects if needed, runs the script up to its last statement and stands before the
    // first row.
    DbStatus open();
    // Runs the whole text to its end and closes; for statements that return no rows.
    DbStatus exec();
    // Moves to the next row; false at the end or on an error (see status()).
    bool next();
    // Reads every remaining row.
    DbStatus readAll(RowSet &rows);
    void close();

    bool isOpen() const { return m_stmt != nullptr; }
    bool hasRow() const { return m_hasRow; }
    const DbStatus &status() const { return m_status; }

    QStringList columns() const { return m_columns; }
    int column(const QString &name) const; // -1 when absent
    QVariant value(const QString &name) const;
    QString text(const QString &name) const;
    qint64 integer(const QString &name) const;
    double real(const QString &name) const;
    QByteArray blob(const QString &name) const;
    bool isNull(const QString &name) const;

    // Of the last statement run: rows changed, and the rowid of the last insert.
    int changes() const { return m_changes; }
    qint64 lastInsertId() const { return m_lastInsertId; }

private:
    int fieldIndex(const QString &name) const;
    DbStatus fail(int code, const QString &message);
    DbStatus bindParameters(sqlite3_stmt *stmt);

    Databases &m_databases;
    QString m_name;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    std::shared_ptr<DatabaseConnection> m_connection;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_hasRow = false;
    QStringList m_columns;
    QHash<QString, int> m_index;
    mutable DbStatus m_status;
    int m_changes = 0;
    qint64 m_lastInsertId = 0;
};
