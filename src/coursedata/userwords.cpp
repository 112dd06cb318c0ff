/*
 * Reads and writes the learner's word table in the UserData database. PDUserWordExists checks
 * whether an already enciphered word stands in a unit and lesson. appendUserWord enciphers DanCi
 * and CiYi itself before it inserts a row. So a caller checking for a word first must pass the
 * codec's encoding of DanCi.
 */
#include "userwords.h"

#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/lessonmenu.h"

bool PDUserWordExists(Databases &databases, const QString &unit, const QString &lesson,
                      const QString &encodedWord, DbStatus *status)
{
    Query q(
        databases, DbName::UserData,
        QStringLiteral("select * From TB_Word Where ((DanCi=:word) and (Lesson=:lesson) and (Unit=:unit))"));
    q.bind(QStringLiteral(":word"), encodedWord)
        .bind(QStringLiteral(":lesson"), lesson)
        .bind(QStringLiteral(":unit"), unit);
    DbStatus s = q.open();
    // found needs both a successful open and a row.
    const bool found = s.ok() && q.next();
    // The query's own status replaces the open result only when the open worked, so the first
    // failure is the one reported.
    if (s.ok())
        s = q.status();
    if (status)
        *status = s;
    return found;
}

DbStatus appendUserWord(Databases &databases, const FieldCodec &codec, const WordEntry &word,
                        const QString &unit, const QString &lesson)
{
    Query q(databases, DbName::UserData,
            QStringLiteral("insert into TB_Word (DanCi, YinBiao, CiXing, CiYi, Lesson, Unit, Book) "
                           "values (:danci, :yinbiao, :cixing, :ciyi, :lesson, :unit, :book)"));
    // Only DanCi and CiYi pass through the codec; phonetic and part of speech are stored as given,
    // and Book is always UserBooks::words().
    q.bind(QStringLiteral(":danci"), codec.encode(Field::DanCi, word.danCi))
        .bind(QStringLiteral(":yinbiao"), word.yinBiao)
        .bind(QStringLiteral(":cixing"), word.ciXing)
        .bind(QStringLiteral(":ciyi"), codec.encode(Field::CiYi, word.ciYi))
        .bind(QStringLiteral(":lesson"), lesson)
        .bind(QStringLiteral(":unit"), unit)
        .bind(QStringLiteral(":book"), UserBooks::words());
    return q.exec();
}
