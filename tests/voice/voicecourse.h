#pragma once

#include "coursedata/catalogue.h"
#include "coursedata/database.h"
#include "coursedata/schema.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <initializer_list>

// A small course of the voice modules' own tables, written into plain database files of a
// test's program folder with bound inserts.
class VoiceCourse
{
public:
    explicit VoiceCourse(const QString &folder)
        : m_folder(folder)
    {
    }

    // Binds `name` to a new file and creates the tables of its kind.
    void create(const QString &name, Schema::Store store)
    {
        databases.bind(name, m_folder + name + QStringLiteral(".dat"), QByteArray(),
                       Databases::Open::CreateIfMissing);
        expectOk(Schema::create(databases, name, store));
    }

    void insert(const QString &name, const QString &sql, std::initializer_list<QVariant> values)
    {
        Query query(databases, name, sql);
        int i = 1;
        for (const QVariant &value : values)
            query.bind(QStringLiteral(":%1").arg(i++), value);
        expectOk(query.exec());
    }

    // A few bytes that stand for a recording; each one different.
    static QByteArray sound(const QString &what) { return "MP3:" + what.toUtf8(); }

    Databases databases;

private:
    static void expectOk(const DbStatus &status)
    {
        if (!status.ok())
            qFatal("test course: %s", qPrintable(status.text()));
    }

    QString m_folder;
};
