/*
 * Backs the library tests with a user database in the test program's folder and with a prompt that
 * answers from a list. The constructor creates and binds the database, then points the program's
 * context at it and at the codec, so the library code under test reaches them through that
 * context. rows, snapshot and exec query or change that same database, and messages reads back
 * what the program's messenger recorded.
 */
#include "libraryfixture.h"

#include "coursedata/catalogue.h"
#include "coursedata/schema.h"

#include <QDir>

std::optional<QString> ScriptedPrompt::askText(const QString &title, const QString &prompt)
{
    // Every call is recorded, including calls the script can no longer answer; answers are used
    // from first to last.
    asked << title + u'|' + prompt;
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

LibraryDatabase::LibraryDatabase()
    : context(program.context)
{
    QDir().mkpath(program.folder() + QStringLiteral("data"));
    databases.bind(DbName::UserData, program.folder() + QStringLiteral("data/u_Data.dat"), "user-test",
                   Databases::Open::CreateIfMissing);
    Schema::create(databases, DbName::UserData, Schema::Store::User);
    context.databases = &databases;
    context.codec = &codec;
}

void LibraryDatabase::settle()
{
    for (int i = 0; i < 5; ++i)
        program.clock.advance(1);
}

QStringList LibraryDatabase::rows(const QString &sql, const QVariantMap &values)
{
    Query q(databases, DbName::UserData, sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    QStringList out;
    if (!q.open().ok())
        return {QStringLiteral("error: ") + q.status().text()};
    while (q.next()) {
        QStringList columns;
        for (const QString &c : q.columns())
            columns << (q.isNull(c) ? QStringLiteral("<null>") : q.text(c));
        out << columns.join(u'|');
    }
    return out;
}

QStringList LibraryDatabase::snapshot()
{
    QStringList all;
    for (const char *table : {"TB_cUnit", "TB_cLesson", "TB_jUnit", "TB_jLesson", "TB_Word", "TB_Sentence"})
        all << QString::fromLatin1(table) + QStringLiteral(":") +
                   rows(QStringLiteral("select * from ") + QString::fromLatin1(table) +
                        QStringLiteral(" order by ID"))
                       .join(u';');
    return all;
}

void LibraryDatabase::exec(const QString &sql)
{
    const DbStatus status = databases.exec(DbName::UserData, sql);
    if (!status.ok())
        qFatal("%s", qPrintable(status.text()));
}

QStringList LibraryDatabase::messages() const
{
    QStringList texts;
    for (const RecordingMessenger::Shown &s : program.messenger.shown)
        texts << s.text;
    return texts;
}
