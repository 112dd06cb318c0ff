#pragma once

#include "coursedata/database.h"
#include "userlib/librarykind.h"

#include <QList>
#include <QString>
#include <QStringList>

class FieldCodec;

// One word or sentence of the learner's library, decoded.
struct LibraryEntry
{
    qint64 id = 0;
    QString text;         // DanCi / JuZi
    QString partOfSpeech; // CiXing; always empty for sentences
    QString meaning;      // CiYi / JuYi

    bool operator==(const LibraryEntry &) const = default;
};

// A savepoint on "User_Data": what runs between begin() and commit() lands whole or not at
// all, also when the program dies in the middle. Leaving the scope without commit() rolls
// back. The menu workers share the connection (see database.h), so keep it short.
class LibraryTransaction
{
public:
    explicit LibraryTransaction(Databases &databases);
    ~LibraryTransaction();
    LibraryTransaction(const LibraryTransaction &) = delete;
    LibraryTransaction &operator=(const LibraryTransaction &) = delete;

    DbStatus begin();
    DbStatus commit();
    void rollback();

private:
    Databases &m_databases;
    bool m_open = false;
};

// The learner's units, groups and entries of one library in "User_Data". Every change is one
// transaction. Names and texts are always bound as parameters.
//
// User-interface thread only (the menu workers read the same tables meanwhile).
class LibraryStore
{
public:
    LibraryStore(Databases &databases, const FieldCodec &codec, BookKind kind);

    const LibraryKind &kind() const { return m_kind; }
    Databases &databases() const { return m_databases; }
    const FieldCodec &codec() const { return m_codec; }

    // Lists, in order of creation.
    DbStatus units(QStringList *units) const;
    DbStatus groups(const QString &unit, QStringList *groups) const;
    DbStatus entries(const QString &group, QList<LibraryEntry> *entries) const;

    bool unitExists(const QString &unit, DbStatus *status = nullptr) const;
    bool groupExists(const QString &group, DbStatus *status = nullptr) const;
    // The group already holds this text (compared in its stored, enciphered form).
    bool holds(const QString &group, const QString &text, DbStatus *status = nullptr) const;

    // The unit and its first group, unit + "第1组".
    DbStatus addUnit(const QString &unit);
    // Every group "A…" of unit A becomes "C…" with each "A" taken out of the old name,
    // in the group table and in every entry.
    DbStatus renameUnit(const QString &oldName, const QString &newName);
    DbStatus deleteUnit(const QString &unit);
    DbStatus addGroup(const QString &unit, const QString &group);
    DbStatus renameGroup(const QString &oldName, const QString &newName);
    // Deletes the group's entries; the group itself only when `keepGroup` is false.
    DbStatus deleteGroup(const QString &unit, const QString &group, bool keepGroup);

    DbStatus insertEntry(const QString &unit, const QString &group, const LibraryEntry &entry,
                         qint64 *id = nullptr);
    DbStatus updateEntry(const QString &unit, const QString &group, const LibraryEntry &entry);
    DbStatus deleteEntry(qint64 id);

    // The group name a unit rename gives a group of that unit.
    static QString renamedGroup(const QString &group, const QString &oldUnit, const QString &newUnit);

    // For the spreadsheet import, inside its own transaction.
    DbStatus insertGroupRow(const QString &unit, const QString &group);

private:
    DbStatus renameInTable(const QString &table, const QString &oldName, const QString &newName);

    Databases &m_databases;
    const FieldCodec &m_codec;
    const LibraryKind &m_kind;
};
