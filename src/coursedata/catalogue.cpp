/*
 * Ties the logical database names to files in the learner folder and binds them on the shared
 * Databases object. The fixed files are bound in two groups when two different windows are
 * created: VoicesName on its own, and all the others together. The word and sentence book names
 * are rebound each time a book is chosen. Each is bound either to the file named in the menu
 * catalogue or to a today-review file made on demand. Books that cannot be found are reported to
 * the learner through the Messenger instead of being returned as errors.
 */
#include "catalogue.h"

#include "base/messenger.h"
#include "settings/learnerfolder.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>

const QList<CourseCatalogue::Entry> &CourseCatalogue::fixedEntries()
{
    static const QList<Entry> entries{
        {DbName::ForeignVoice, QStringLiteral("data\\VoiceDB.dat"), true, Schema::Store::ForeignVoice},
        {DbName::MenuData, QStringLiteral("data\\m_Data.dat"), true, Schema::Store::Menu},
        {DbName::UserData, QStringLiteral("data\\u_Data.dat"), true, Schema::Store::User},
        {DbName::Grammar, QStringLiteral("data\\GData.dat"), true, Schema::Store::Grammar},
        {DbName::ResourceData, QStringLiteral("data\\Resource.dat"), true, Schema::Store::Resource},
        {DbName::UnFinishedDB, QStringLiteral("data\\TempDB.dat"), false, Schema::Store::UnFinished},
        {DbName::VoicesName, QStringLiteral("data\\VoiceName.Dat"), true, Schema::Store::VoiceNames},
    };
    return entries;
}

QString CourseCatalogue::bookFolder(BookKind kind)
{
    return kind == BookKind::Word ? QStringLiteral("Data") : QStringLiteral("data");
}

QString CourseCatalogue::bookDatabaseName(BookKind kind)
{
    return kind == BookKind::Word ? DbName::WordData : DbName::SentenceData;
}

CourseCatalogue::CourseCatalogue(Databases &databases, Messenger &messenger, const QByteArray &password)
    : m_databases(databases)
    , m_messenger(messenger)
    , m_password(password)
{
}

void CourseCatalogue::bindCourseDatabases()
{
    // VoicesName is left to bindVoiceNames, which runs at a different point in start-up.
    for (const Entry &entry : fixedEntries()) {
        if (entry.name == DbName::VoicesName)
            continue;
        // Unencrypted entries get an empty key instead of the course password; in the table that
        // is only UnFinishedDB.
        m_databases.bind(entry.name, LearnerFolder::locate(entry.file),
                         entry.encrypted ? m_password : QByteArray());
    }
}

void CourseCatalogue::bindVoiceNames()
{
    for (const Entry &entry : fixedEntries()) {
        if (entry.name == DbName::VoicesName)
            m_databases.bind(entry.name, LearnerFolder::locate(entry.file), m_password);
    }
}

void CourseCatalogue::disconnectModuleDatabases()
{
    // UnFinishedDB and MEMORY are absent from this list, so their connections outlive the module.
    for (const QString &name :
         {DbName::ForeignVoice, DbName::MenuData, DbName::UserData, DbName::WordData, DbName::SentenceData,
          DbName::Grammar, DbName::ResourceData, DbName::VoicesName})
        m_databases.disconnect(name);
}

void CourseCatalogue::reportMissingBook(const QString &bookName)
{
    // The box uses the question icon even though it only offers OK.
    m_messenger.inform(Product::hintTitle(),
                       bookName + QStringLiteral(" 数据库文件不存在，请重新安装『") + Product::title() +
                           QStringLiteral("』软件"),
                       Messenger::Icon::Question);
}

DbStatus CourseCatalogue::OpenSelectBook_DBFile(BookKind kind, const QString &bookName)
{
    // An empty name is not an error. The default status comes back and nothing is bound.
    if (bookName.isEmpty())
        return {};
    // The today-review name is only special once a maker is set. Without a maker it is looked up
    // in the catalogue like any other book.
    if (bookName == todayReviewName() && m_todayReview) {
        const QString path = m_todayReview(kind);
        if (path.isEmpty())
            return DbStatus::failure(SQLITE_CANTOPEN,
                                     kind == BookKind::Word ? QStringLiteral("今日复习的单词没能准备好")
                                                            : QStringLiteral("今日复习的句子没能准备好"),
                                     bookDatabaseName(kind));
        // Unlike a catalogue book, both kinds of review book are connected at once.
        m_databases.bind(bookDatabaseName(kind), path, m_password);
        return m_databases.connect(bookDatabaseName(kind));
    }

    // Word and sentence books are listed in different catalogue tables. The :dept1 parameter
    // carries the book name.
    Query query(m_databases, DbName::MenuData,
                kind == BookKind::Word ? QStringLiteral("select * From TB_cBook Where Book=:dept1")
                                       : QStringLiteral("select * From TB_jBook Where Book=:dept1"));
    query.bind(QStringLiteral(":dept1"), bookName);
    if (!query.open().ok())
        return query.status();
    // A missing row and an empty file name are reported and the routine goes on with what
    // it has; only the file test below stops it.
    if (!query.next()) {
        // The status is checked again because next() returning false can mean a read error as well
        // as an empty result.
        if (!query.status().ok())
            return query.status();
        reportMissingBook(bookName);
    }
    // The hasRow() guard keeps a missing row from being read. The empty name that results then
    // triggers the second report below.
    const QString fileName = query.hasRow() ? query.text(QStringLiteral("DBFileName")) : QString();
    query.close();
    if (fileName.isEmpty())
        reportMissingBook(bookName);

    const QString path = LearnerFolder::locate(bookFolder(kind) + u'\\' + fileName);
    // A missing file returns before any bind, so the earlier binding of the book name stays in
    // force.
    if (!QFileInfo(path).isFile()) {
        reportMissingBook(bookName);
        return {};
    }

    const QString name = bookDatabaseName(kind);
    m_databases.bind(name, path, m_password);
    // Only a word book is connected now; a sentence book is just bound.
    if (kind == BookKind::Word)
        return m_databases.connect(name);
    return {};
}
