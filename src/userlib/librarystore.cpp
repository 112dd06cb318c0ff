/*
 * Reads and changes the learner's word or sentence library in the UserData database: units, the
 * groups (Lesson rows) under them, and the items in each group. Text and meaning are enciphered
 * through FieldCodec on the way in and decoded on the way out. Table and column names come from
 * LibraryKind and are joined into the SQL, while each value is bound as a parameter. Changes made
 * of several statements run inside a LibraryTransaction, a named savepoint that its destructor
 * rolls back unless commit succeeded, so an early return after a failed statement undoes the
 * statements before it.
 */
#include "librarystore.h"

#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"

namespace {

// Every LibraryTransaction uses this one savepoint name.
const QString kSavepoint = QStringLiteral("zv_userlib");

// The list is cleared first, so a failed open leaves it empty. The status after the loop is
// returned so that an error while stepping is still reported, even though the names read before it
// stay appended.
DbStatus readNames(Query &q, const QString &column, QStringList *names)
{
    names->clear();
    DbStatus status = q.open();
    if (!status.ok())
        return status;
    while (q.next())
        names->append(q.text(column));
    return q.status();
}

// Returns true only when the query opened and gave at least one row. A null status is allowed;
// otherwise it receives the open failure, or else the query's status after the first step.
bool found(Query &q, DbStatus *status)
{
    DbStatus s = q.open();
    const bool any = s.ok() && q.next();
    if (s.ok())
        s = q.status();
    if (status)
        *status = s;
    return any;
}

} // namespace

LibraryTransaction::LibraryTransaction(Databases &databases)
    : m_databases(databases)
{
}

// An object left uncommitted by any early return undoes everything done since begin().
LibraryTransaction::~LibraryTransaction()
{
    rollback();
}

DbStatus LibraryTransaction::begin()
{
    const DbStatus status = m_databases.exec(DbName::UserData, QStringLiteral("SAVEPOINT ") + kSavepoint);
    // m_open is set only when SAVEPOINT succeeded, so after a failed begin, commit reports failure
    // and rollback does nothing.
    m_open = status.ok();
    return status;
}

DbStatus LibraryTransaction::commit()
{
    // Without a successful begin, or after a commit, this returns failure code 21 instead of
    // releasing a savepoint that was never opened.
    if (!m_open)
        return DbStatus::failure(21, QStringLiteral("no transaction"), DbName::UserData);
    const DbStatus status = m_databases.exec(DbName::UserData, QStringLiteral("RELEASE ") + kSavepoint);
    // After a failed RELEASE, m_open stays true so the destructor still rolls back.
    if (status.ok())
        m_open = false;
    return status;
}

void LibraryTransaction::rollback()
{
    if (!m_open)
        return;
    // m_open is cleared before the statement runs, so a later call or the destructor never repeats
    // it, and the result is ignored. ROLLBACK TO undoes the changes but leaves the savepoint open,
    // which is why RELEASE follows it.
    m_open = false;
    m_databases.exec(DbName::UserData,
                     QStringLiteral("ROLLBACK TO ") + kSavepoint + QStringLiteral("; RELEASE ") + kSavepoint);
}

LibraryStore::LibraryStore(Databases &databases, const FieldCodec &codec, BookKind kind)
    : m_databases(databases)
    , m_codec(codec)
    , m_kind(LibraryKind::of(kind))
{
}

DbStatus LibraryStore::units(QStringList *units) const
{
    // Only units of this kind's book are listed, in ID order.
    Query q(m_databases, DbName::UserData,
            QStringLiteral("select Unit From ") + m_kind.unitTable +
                QStringLiteral(" Where Book=:dept1 Order by ID"));
    q.bind(QStringLiteral(":dept1"), m_kind.book);
    return readNames(q, QStringLiteral("Unit"), units);
}

DbStatus LibraryStore::groups(const QString &unit, QStringList *groups) const
{
    // Groups are chosen by unit name alone; the query has no Book condition.
    Query q(m_databases, DbName::UserData,
            QStringLiteral("select Lesson From ") + m_kind.lessonTable +
                QStringLiteral(" Where Unit=:dept1 Order by ID"));
    q.bind(QStringLiteral(":dept1"), unit);
    return readNames(q, QStringLiteral("Lesson"), groups);
}

DbStatus LibraryStore::entries(const QString &group, QList<LibraryEntry> *entries) const
{
    entries->clear();
    // Only words select CiXing. The leading comma belongs to the fragment, so the sentence query
    // stays valid without it.
    const QString partOfSpeech = m_kind.hasPartOfSpeech ? QStringLiteral(", CiXing") : QString();
    Query q(m_databases, DbName::UserData,
            QStringLiteral("select ID, ") + m_kind.textColumn + QStringLiteral(", ") + m_kind.meaningColumn +
                partOfSpeech + QStringLiteral(" From ") + m_kind.itemTable +
                QStringLiteral(" Where Lesson=:dept1 Order by ID"));
    q.bind(QStringLiteral(":dept1"), group);
    DbStatus status = q.open();
    if (!status.ok())
        return status;
    while (q.next()) {
        LibraryEntry e;
        e.id = q.integer(QStringLiteral("ID"));
        // Text and meaning are stored enciphered and are decoded field by field; CiXing is read as
        // plain text.
        e.text = m_codec.decode(m_kind.textField, q.text(m_kind.textColumn));
        e.meaning = m_codec.decode(m_kind.meaningField, q.text(m_kind.meaningColumn));
        if (m_kind.hasPartOfSpeech)
            e.partOfSpeech = q.text(QStringLiteral("CiXing"));
        entries->append(e);
    }
    // After an error while stepping, the entries read before it stay in the list.
    return q.status();
}

bool LibraryStore::unitExists(const QString &unit, DbStatus *status) const
{
    Query q(m_databases, DbName::UserData,
            QStringLiteral("Select ID From ") + m_kind.unitTable + QStringLiteral(" Where Unit=:Parameter"));
    q.bind(QStringLiteral(":Parameter"), unit);
    return found(q, status);
}

bool LibraryStore::groupExists(const QString &group, DbStatus *status) const
{
    Query q(m_databases, DbName::UserData,
            QStringLiteral("Select ID From ") + m_kind.lessonTable +
                QStringLiteral(" Where Lesson=:Parameter"));
    q.bind(QStringLiteral(":Parameter"), group);
    return found(q, status);
}

bool LibraryStore::holds(const QString &group, const QString &text, DbStatus *status) const
{
    // The text is encoded before comparing because the column holds the enciphered form, so a
    // match needs the stored value to equal the encoding of the given text.
    Query q(m_databases, DbName::UserData,
            QStringLiteral("select ID From ") + m_kind.itemTable +
                QStringLiteral(" Where (Lesson=:dept1) and (") + m_kind.textColumn +
                QStringLiteral("=:dept2)"));
    q.bind(QStringLiteral(":dept1"), group)
        .bind(QStringLiteral(":dept2"), m_codec.encode(m_kind.textField, text));
    return found(q, status);
}

// Called by addUnit inside its transaction and by addGroup on its own.
DbStatus LibraryStore::insertGroupRow(const QString &unit, const QString &group)
{
    Query q(m_databases, DbName::UserData,
            QStringLiteral("insert into ") + m_kind.lessonTable +
                QStringLiteral(" (Book, Unit, Lesson) values (:book, :unit, :lesson)"));
    q.bind(QStringLiteral(":book"), m_kind.book)
        .bind(QStringLiteral(":unit"), unit)
        .bind(QStringLiteral(":lesson"), group);
    return q.exec();
}

DbStatus LibraryStore::addUnit(const QString &unit)
{
    // The unit row and its first group go in together; if the group insert fails, the destructor
    // rolls back the unit row too. Example: unit "U1" gets the group "U1第1组".
    LibraryTransaction tx(m_databases);
    DbStatus status = tx.begin();
    if (!status.ok())
        return status;
    Query q(m_databases, DbName::UserData,
            QStringLiteral("insert into ") + m_kind.unitTable +
                QStringLiteral(" (Book, Unit) values (:book, :unit)"));
    q.bind(QStringLiteral(":book"), m_kind.book).bind(QStringLiteral(":unit"), unit);
    status = q.exec();
    if (status.ok())
        status = insertGroupRow(unit, unit + QStringLiteral("第1组"));
    if (status.ok())
        status = tx.commit();
    return status;
}

QString LibraryStore::renamedGroup(const QString &group, const QString &oldUnit, const QString &newUnit)
{
    // Removes every occurrence of the old unit name anywhere in the group name, then puts the new
    // name in front. Example: group "A第1组" with old "A" and new "B" gives "第1组", then "B第1组". With
    // an empty old name nothing is removed and the new name is only prefixed.
    QString rest = group;
    if (!oldUnit.isEmpty())
        rest.remove(oldUnit, Qt::CaseSensitive);
    return newUnit + rest;
}

DbStatus LibraryStore::renameInTable(const QString &table, const QString &oldName, const QString &newName)
{
    // The distinct group names first: each becomes its own new name.
    Query names(m_databases, DbName::UserData,
                QStringLiteral("select distinct Lesson From ") + table +
                    QStringLiteral(" Where Unit=:dept1"));
    names.bind(QStringLiteral(":dept1"), oldName);
    DbStatus status = names.open();
    if (!status.ok())
        return status;
    // All names are collected before any update, so reading is finished before the same table
    // changes. They are kept as QVariant so a NULL Lesson stays NULL.
    QList<QVariant> groups;
    while (names.next())
        groups.append(names.value(QStringLiteral("Lesson")));
    if (!names.status().ok())
        return names.status();

    for (const QVariant &group : groups) {
        Query update(
            m_databases, DbName::UserData,
            QStringLiteral("update ") + table +
                QStringLiteral(" set Unit=:new, Lesson=:lesson Where Unit=:old and Lesson IS :group"));
        update.bind(QStringLiteral(":new"), newName)
            .bind(QStringLiteral(":lesson"), renamedGroup(group.toString(), oldName, newName))
            .bind(QStringLiteral(":old"), oldName)
            .bind(QStringLiteral(":group"), group);
        status = update.exec();
        if (!status.ok())
            return status;
    }
    return {};
}

DbStatus LibraryStore::renameUnit(const QString &oldName, const QString &newName)
{
    LibraryTransaction tx(m_databases);
    DbStatus status = tx.begin();
    if (!status.ok())
        return status;
    // Items, then groups, then the unit row, all inside one savepoint, so a failure part way
    // leaves every table as it was. renamedGroup gives each group the same new name in the item
    // and lesson tables, which keeps items attached to their group.
    status = renameInTable(m_kind.itemTable, oldName, newName);
    if (status.ok())
        status = renameInTable(m_kind.lessonTable, oldName, newName);
    if (status.ok()) {
        Query q(m_databases, DbName::UserData,
                QStringLiteral("update ") + m_kind.unitTable +
                    QStringLiteral(" set Unit=:new Where Unit=:old"));
        q.bind(QStringLiteral(":new"), newName).bind(QStringLiteral(":old"), oldName);
        status = q.exec();
    }
    if (status.ok())
        status = tx.commit();
    return status;
}

DbStatus LibraryStore::deleteUnit(const QString &unit)
{
    LibraryTransaction tx(m_databases);
    DbStatus status = tx.begin();
    if (!status.ok())
        return status;
    // Items, groups, then the unit row are deleted by unit name; an early return on failure leaves
    // the rollback to the destructor.
    for (const QString &table : {m_kind.itemTable, m_kind.lessonTable, m_kind.unitTable}) {
        Query q(m_databases, DbName::UserData,
                QStringLiteral("delete From ") + table + QStringLiteral(" Where Unit=:Param1"));
        q.bind(QStringLiteral(":Param1"), unit);
        status = q.exec();
        if (!status.ok())
            return status;
    }
    return tx.commit();
}

DbStatus LibraryStore::addGroup(const QString &unit, const QString &group)
{
    // One insert, so no transaction is opened.
    return insertGroupRow(unit, group);
}

DbStatus LibraryStore::renameGroup(const QString &oldName, const QString &newName)
{
    LibraryTransaction tx(m_databases);
    DbStatus status = tx.begin();
    if (!status.ok())
        return status;
    // Rows are matched by group name alone, in any unit.
    for (const QString &table : {m_kind.itemTable, m_kind.lessonTable}) {
        Query q(m_databases, DbName::UserData,
                QStringLiteral("update ") + table + QStringLiteral(" set Lesson=:new Where Lesson=:old"));
        q.bind(QStringLiteral(":new"), newName).bind(QStringLiteral(":old"), oldName);
        status = q.exec();
        if (!status.ok())
            return status;
    }
    return tx.commit();
}

DbStatus LibraryStore::deleteGroup(const QString &unit, const QString &group, bool keepGroup)
{
    LibraryTransaction tx(m_databases);
    DbStatus status = tx.begin();
    if (!status.ok())
        return status;
    Query items(m_databases, DbName::UserData,
                QStringLiteral("delete From ") + m_kind.itemTable + QStringLiteral(" Where Lesson=:Param1"));
    items.bind(QStringLiteral(":Param1"), group);
    status = items.exec();
    // With keepGroup the group is emptied but its row stays. Otherwise the row is deleted only
    // where both group and unit match, while the items were deleted by group name alone.
    if (status.ok() && !keepGroup) {
        Query row(m_databases, DbName::UserData,
                  QStringLiteral("delete From ") + m_kind.lessonTable +
                      QStringLiteral(" Where Lesson=:Param1 and Unit=:Param2"));
        row.bind(QStringLiteral(":Param1"), group).bind(QStringLiteral(":Param2"), unit);
        status = row.exec();
    }
    if (status.ok())
        status = tx.commit();
    return status;
}

DbStatus LibraryStore::insertEntry(const QString &unit, const QString &group, const LibraryEntry &entry,
                                   qint64 *id)
{
    // Words get both the CiXing column and its parameter; sentences leave out both, so the lists
    // stay the same length.
    const QString partOfSpeech = m_kind.hasPartOfSpeech ? QStringLiteral("CiXing, ") : QString();
    const QString partOfSpeechValue = m_kind.hasPartOfSpeech ? QStringLiteral(":cixing, ") : QString();
    Query q(m_databases, DbName::UserData,
            QStringLiteral("insert into ") + m_kind.itemTable + QStringLiteral(" (") + m_kind.textColumn +
                QStringLiteral(", ") + partOfSpeech + m_kind.meaningColumn +
                QStringLiteral(", Book, Unit, Lesson) values (:text, ") + partOfSpeechValue +
                QStringLiteral(":meaning, :book, :unit, :lesson)"));
    q.bind(QStringLiteral(":text"), m_codec.encode(m_kind.textField, entry.text))
        .bind(QStringLiteral(":meaning"), m_codec.encode(m_kind.meaningField, entry.meaning))
        .bind(QStringLiteral(":book"), m_kind.book)
        .bind(QStringLiteral(":unit"), unit)
        .bind(QStringLiteral(":lesson"), group);
    if (m_kind.hasPartOfSpeech)
        q.bind(QStringLiteral(":cixing"), entry.partOfSpeech);
    const DbStatus status = q.exec();
    // The new ID is read only on success and only when a place for it was given.
    if (status.ok() && id)
        *id = q.lastInsertId();
    return status;
}

DbStatus LibraryStore::updateEntry(const QString &unit, const QString &group, const LibraryEntry &entry)
{
    const QString partOfSpeech = m_kind.hasPartOfSpeech ? QStringLiteral("CiXing=:cixing, ") : QString();
    // The recordings say the old text: an edited text or meaning goes without them until
    // they are made again (the right-hand sides see the row as it was).
    const QString unchanged = m_kind.textColumn + QStringLiteral(" is :text and ") + m_kind.meaningColumn +
                              QStringLiteral(" is :meaning");
    // Each CASE has no ELSE, so it gives NULL when the text or the meaning differs from the stored
    // value, and the recordings are cleared. A change to part of speech alone keeps them.
    const QString recordingsKept = QStringLiteral(", Sound_Zv=case when ") + unchanged +
                                   QStringLiteral(" then Sound_Zv end, Sound_Chi=case when ") + unchanged +
                                   QStringLiteral(" then Sound_Chi end");
    Query q(m_databases, DbName::UserData,
            QStringLiteral("update ") + m_kind.itemTable + QStringLiteral(" set ") + m_kind.textColumn +
                QStringLiteral("=:text, ") + partOfSpeech + m_kind.meaningColumn +
                QStringLiteral("=:meaning, Book=:book, Unit=:unit, Lesson=:lesson") + recordingsKept +
                QStringLiteral(" Where ID=:id"));
    // Book, Unit and Lesson are rewritten as well, so the same call can move an entry into another
    // group.
    q.bind(QStringLiteral(":text"), m_codec.encode(m_kind.textField, entry.text))
        .bind(QStringLiteral(":meaning"), m_codec.encode(m_kind.meaningField, entry.meaning))
        .bind(QStringLiteral(":book"), m_kind.book)
        .bind(QStringLiteral(":unit"), unit)
        .bind(QStringLiteral(":lesson"), group)
        .bind(QStringLiteral(":id"), entry.id);
    if (m_kind.hasPartOfSpeech)
        q.bind(QStringLiteral(":cixing"), entry.partOfSpeech);
    return q.exec();
}

DbStatus LibraryStore::deleteEntry(qint64 id)
{
    Query q(m_databases, DbName::UserData,
            QStringLiteral("delete From ") + m_kind.itemTable + QStringLiteral(" Where ID=:id"));
    // The row is deleted by ID alone.
    q.bind(QStringLiteral(":id"), id);
    return q.exec();
}
