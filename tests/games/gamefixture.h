#pragma once

#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "studyfakes.h"

#include <QStringList>

// A test program for the word games: a word book with its lessons, a resource database of
// 15 icons and 3 pictures whose bytes name them ("ico:7", "pic:2"), and the effect sounds,
// each file holding its own name so that what a player played can be read back.
struct GameProgram
{
    GameProgram()
        : book(program)
        , sound(program.clock)
    {
        program.context.soundPlay = &sound;
        book.databases.bind(DbName::ResourceData, program.folder() + QStringLiteral("data/Resource.dat"),
                            QByteArrayLiteral("test-password"), Databases::Open::CreateIfMissing);
        Schema::create(book.databases, DbName::ResourceData, Schema::Store::Resource);
        for (int i = 1; i <= 15; ++i)
            insert(QStringLiteral("insert into ICO(ICO) values(:b)"), "ico:" + QByteArray::number(i));
        for (int i = 1; i <= 3; ++i)
            insert(QStringLiteral("insert into PIC(PIC) values(:b)"), "pic:" + QByteArray::number(i));
        for (const char *name :
             {"click.wav", "ok.wav", "fail.wav", "OK.wav", "Fail.wav", "WRONG.wav", "pass.wav", "Win.wav"})
            program.writeFile(QString::fromLatin1(name), QByteArray(name));
    }

    void insert(const QString &sql, const QByteArray &blob)
    {
        Query q(book.databases, DbName::ResourceData, sql);
        q.bind(QStringLiteral(":b"), blob);
        q.exec();
    }

    void set(const char *section, const char *key, const QString &value)
    {
        program.settings.writeString(QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
    void set(const char *section, const char *key, int value)
    {
        program.settings.writeInteger(QString::fromLatin1(section), QString::fromLatin1(key), value);
    }

    // What played on a player since `from`, by content (effect sounds read as their names).
    QStringList playedOn(int player, qsizetype from = 0) const
    {
        QStringList names;
        for (qsizetype i = from; i < sound.played.size(); ++i)
            if (sound.played[i].player == player)
                names << QString::fromUtf8(sound.played[i].sound);
        return names;
    }

    TestProgram program;
    TestWordBook book;
    TimedSoundPlay sound;
};
