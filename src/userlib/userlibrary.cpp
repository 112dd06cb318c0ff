/*
 * Keeps the learner's library as three linked lists held in memory: the units, the groups of the
 * selected unit and the entries of the selected group. Every button's operation runs here against
 * LibraryStore. Loading runs as a chain: each loader's timer fires, the loader fills its list,
 * clamps the selection and starts the next loader, so a new unit list brings a new group list and
 * then new entries. Every store call goes through failed(), which shows a warning and stops the
 * operation before the lists in memory change. Entry editing takes two steps: add() or change()
 * switch the mode, and save() or cancel() return to browsing.
 */
#include "userlibrary.h"

#include "base/appcontext.h"
#include "base/clock.h"
#include "base/messenger.h"
#include "coursedata/fieldcodec.h"
#include "userlib/textprompt.h"

namespace {

// Delay handed to each of the three loader timers.
constexpr int kLoadMs = 1;

// Turns a wished-for selection into a valid one: -1 when the list is empty, otherwise the index
// pulled into range. For example clampIndex(5, 3) gives 2 and clampIndex(-4, 3) gives 0.
int clampIndex(int index, int count)
{
    if (count <= 0)
        return -1;
    return std::clamp(index, 0, count - 1);
}

} // namespace

// Each timeout handler stops its timer first, so one start() gives one load. The handlers select
// the first unit, group or row, with no entry id to select by.
UserLibrary::UserLibrary(BookKind kind, AppContext &context, TextPrompt &prompt, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_prompt(prompt)
    , m_store(*context.databases, *context.codec, kind)
    , Timer1(new Timer(context.clock, kLoadMs, this))
    , Timer2(new Timer(context.clock, kLoadMs, this))
    , Timer3(new Timer(context.clock, kLoadMs, this))
{
    connect(Timer1, &Timer::timeout, this, [this] {
        Timer1->stop();
        loadUnits(0);
    });
    connect(Timer2, &Timer::timeout, this, [this] {
        Timer2->stop();
        loadGroups(0);
    });
    connect(Timer3, &Timer::timeout, this, [this] {
        Timer3->stop();
        loadEntries(std::nullopt, 0);
    });
}

UserLibrary::~UserLibrary() = default;

// On entering the frame the mode goes back to browsing and the load chain starts with the units.
// The context's learnerEntriesChanged callback is called when one is set.
void UserLibrary::start()
{
    setMode(Mode::Browsing);
    startUnitLoader();
    if (m_ctx.learnerEntriesChanged)
        m_ctx.learnerEntriesChanged();
}

void UserLibrary::startUnitLoader()
{
    Timer1->start();
}

void UserLibrary::startGroupLoader()
{
    Timer2->start();
}

void UserLibrary::startWordLoader()
{
    Timer3->start();
}

// Returns empty text when nothing is selected or the index is out of range, so callers can build
// names from it without a check.
QString UserLibrary::unit() const
{
    return m_unitIndex >= 0 && m_unitIndex < m_units.size() ? m_units.at(m_unitIndex) : QString();
}

QString UserLibrary::group() const
{
    return m_groupIndex >= 0 && m_groupIndex < m_groups.size() ? m_groups.at(m_groupIndex) : QString();
}

bool UserLibrary::canRenameUnit() const
{
    // The base of the can-checks: each later check adds a condition to this one or uses it as it
    // is. So nothing is offered while adding or changing, or while no unit is selected.
    return browsing() && m_unitIndex >= 0;
}

bool UserLibrary::canDeleteUnit() const
{
    // The library always keeps one unit.
    return canRenameUnit() && m_units.size() > 1;
}

bool UserLibrary::canRenameGroup() const
{
    return canRenameUnit() && m_groupIndex >= 0;
}

bool UserLibrary::canChange() const
{
    // The row must point at a real entry; while adding, it equals entries().size() and fails this
    // test.
    return canRenameGroup() && m_row >= 0 && m_row < m_entries.size();
}

// Reads the units and selects `select`, clamped to the new list. A store failure leaves the lists
// untouched and stops the chain. On success the group loader is started, and it in turn starts the
// entry loader.
void UserLibrary::loadUnits(int select)
{
    QStringList units;
    if (failed(m_store.units(&units)))
        return;
    // An empty library keeps whatever the lists showed (nothing, at start).
    if (units.isEmpty())
        return;
    m_units = units;
    m_unitIndex = clampIndex(select, int(m_units.size()));
    emit unitsChanged();
    emit stateChanged();
    startGroupLoader();
}

void UserLibrary::loadGroups(int select)
{
    QStringList groups;
    // With no unit selected the store is not asked, and the group list becomes empty.
    if (m_unitIndex >= 0 && failed(m_store.groups(unit(), &groups)))
        return;
    // A unit without groups shows none: the previous unit's groups must not stay listed.
    m_groups = groups;
    m_groupIndex = clampIndex(select, int(m_groups.size()));
    emit groupsChanged();
    emit stateChanged();
    // Without a group the entry loader is not started, so the grid is emptied here and the row set
    // to none.
    if (m_groupIndex >= 0) {
        startWordLoader();
    } else {
        m_entries.clear();
        emit entriesChanged();
        showRow(-1);
    }
}

// A failed read is reported by failed() and still replaces the grid with an empty list. The row is
// first `fallbackRow` clamped to the new size, then the row whose id equals `selectId`, if one
// does. For example, after deleting row 4 of 5 entries, the fallback 4 is clamped to 3.
void UserLibrary::loadEntries(std::optional<qint64> selectId, int fallbackRow)
{
    QList<LibraryEntry> entries;
    if (m_groupIndex >= 0 && failed(m_store.entries(group(), &entries)))
        entries.clear();
    m_entries = entries;
    int row = clampIndex(fallbackRow, int(m_entries.size()));
    if (selectId) {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries.at(i).id == *selectId)
                row = i;
    }
    emit entriesChanged();
    showRow(row);
}

// The entry fields follow the row only while browsing; during adding or changing they keep what
// the learner typed. A row outside the entries clears the fields.
void UserLibrary::showRow(int row)
{
    m_row = row;
    if (m_mode == Mode::Browsing) {
        if (row >= 0 && row < m_entries.size()) {
            const LibraryEntry &e = m_entries.at(row);
            m_fields = {e.text, e.partOfSpeech, e.meaning};
        } else {
            m_fields = {};
        }
        emit fieldsChanged();
    }
    emit currentRowChanged();
    emit stateChanged();
}

void UserLibrary::setMode(Mode mode)
{
    m_mode = mode;
    emit stateChanged();
}

// Every store result passes here. A good status returns false without a word. A bad one shows a
// warning that the operation was not completed and the library (kind().libraryNoun) stays as it
// was, with the status text, and returns true so the caller stops.
bool UserLibrary::failed(const DbStatus &status)
{
    if (status.ok())
        return false;
    m_ctx.messenger.inform(
        Product::hintTitle(),
        QStringLiteral("操作没有完成，%1保持原样。\n%2").arg(kind().libraryNoun, status.text()),
        Messenger::Icon::Warning);
    return true;
}

void UserLibrary::inform(const QString &text)
{
    m_ctx.messenger.inform(Product::hintTitle(), text, Messenger::Icon::Information);
}

bool UserLibrary::ask(const QString &text)
{
    return m_ctx.messenger.ask(Product::hintTitle(), text, Messenger::Icon::Question);
}

std::optional<QString>
UserLibrary::askFreeName(const QString &title, const QString &label, const QString &emptyText,
                         const std::function<bool(const QString &name, DbStatus *status)> &taken,
                         const std::function<bool(const QString &name)> &unchanged)
{
    // Only a taken name asks again; every other outcome ends the loop. The name is trimmed before
    // any test, so "  A " is checked and returned as "A". The `unchanged` test runs before
    // `taken`, so renaming to the same name ends quietly instead of being reported as existing.
    for (;;) {
        const std::optional<QString> answer = m_prompt.askText(title, label);
        if (!answer)
            return std::nullopt;
        const QString name = answer->trimmed();
        if (name.isEmpty()) {
            inform(emptyText);
            return std::nullopt;
        }
        if (unchanged && unchanged(name))
            return std::nullopt;
        DbStatus status;
        const bool isTaken = taken(name, &status);
        if (failed(status))
            return std::nullopt;
        if (!isTaken)
            return name;
        inform(exists(name));
    }
}

QString UserLibrary::exists(const QString &name) const
{
    return QStringLiteral("『 ") + name + QStringLiteral(" 』已经存在，请重新输入！");
}

// Indexes out of range (such as -1 from a cleared list) and clicks while editing are ignored. A
// real change reloads the groups and, through them, the entries.
void UserLibrary::selectUnit(int index)
{
    if (!browsing() || index < 0 || index >= m_units.size())
        return;
    m_unitIndex = index;
    emit stateChanged();
    startGroupLoader();
}

void UserLibrary::selectGroup(int index)
{
    if (!browsing() || index < 0 || index >= m_groups.size())
        return;
    m_groupIndex = index;
    emit stateChanged();
    startWordLoader();
}

void UserLibrary::selectRow(int row)
{
    // A click on the row already current does nothing, so the fields are not refilled.
    if (!browsing() || row < 0 || row >= m_entries.size() || row == m_row)
        return;
    showRow(row);
}

void UserLibrary::addUnit()
{
    if (!browsing())
        return;
    // For a new unit the clash test uses the unit list already loaded and does not ask the store.
    const std::optional<QString> name = askFreeName(
        QStringLiteral("请输入"), QStringLiteral("单元名称"), QStringLiteral("单元名称不能为空！"),
        [this](const QString &name, DbStatus *) { return m_units.contains(name); });
    if (!name || failed(m_store.addUnit(*name)))
        return;
    // The new unit is appended and selected in memory without a reload of the units; its groups
    // (none yet) are then loaded.
    m_units.append(*name);
    m_unitIndex = int(m_units.size()) - 1;
    emit unitsChanged();
    emit stateChanged();
    startGroupLoader();
}

void UserLibrary::renameUnit()
{
    if (!canRenameUnit())
        return;
    const QString old = unit();
    const std::optional<QString> name = askFreeName(
        QStringLiteral("单元名改名"), QStringLiteral("新单元名称"), QStringLiteral("单元名称不能为空！"),
        [this](const QString &name, DbStatus *status) { return m_store.unitExists(name, status); },
        [&old](const QString &name) { return name == old; });
    if (!name || failed(m_store.renameUnit(old, *name)))
        return;
    // loadUnits re-reads the list and keeps the same position selected; the rename in memory keeps
    // the list right if that read fails.
    m_units[m_unitIndex] = *name;
    loadUnits(m_unitIndex);
}

void UserLibrary::deleteUnit()
{
    if (!canDeleteUnit())
        return;
    const QString name = unit();
    if (!ask(QStringLiteral("确认要删除『 ") + name + QStringLiteral(" 』的所有数据吗？")))
        return;
    if (failed(m_store.deleteUnit(name)))
        return;
    // The old groups are cleared first, so the deleted unit's groups do not stay listed. loadUnits
    // then selects the same position: deleting the last of 3 units (index 2) selects index 1 after
    // clamping. canDeleteUnit guarantees that at least one unit remains.
    const int old = m_unitIndex;
    m_groups.clear();
    m_groupIndex = -1;
    emit groupsChanged();
    loadUnits(old);
}

void UserLibrary::addGroup()
{
    if (!canAddGroup())
        return;
    // Lessons are studied by their name alone, so the name must be free in the whole
    // library, not only in this unit ("A" + "B1" and "AB" + "1" would meet).
    const std::optional<QString> name =
        askFreeName(QStringLiteral("请输入"), QStringLiteral("组名称"), QStringLiteral("组名称不能为空！"),
                    [this](const QString &name, DbStatus *status) {
                        // Group names are stored with the unit name in front, for example unit
                        // "Book" and name "1" give "Book1". The loaded groups are checked first,
                        // and the store only when they miss.
                        const QString full = unit() + name;
                        return m_groups.contains(full) || m_store.groupExists(full, status);
                    });
    if (!name)
        return;
    const QString full = unit() + *name;
    if (failed(m_store.addGroup(unit(), full)))
        return;
    // As with a new unit, the group is appended and selected in memory, and its (empty) entries
    // are loaded.
    m_groups.append(full);
    m_groupIndex = int(m_groups.size()) - 1;
    emit groupsChanged();
    emit stateChanged();
    startWordLoader();
}

void UserLibrary::renameGroup()
{
    if (!canRenameGroup())
        return;
    // `old` is a full group name, so both the clash test and the unchanged test put the unit name
    // in front of the typed one.
    const QString old = group();
    const std::optional<QString> name = askFreeName(
        QStringLiteral("组名改名"), QStringLiteral("新组称"), QStringLiteral("组名称不能为空！"),
        [this](const QString &name, DbStatus *status) { return m_store.groupExists(unit() + name, status); },
        [this, &old](const QString &name) { return unit() + name == old; });
    if (!name)
        return;
    const QString full = unit() + *name;
    if (failed(m_store.renameGroup(old, full)))
        return;
    // Only the name in memory changes and the entries are reloaded under the new name; the group
    // list is not re-read from the store.
    m_groups[m_groupIndex] = full;
    emit groupsChanged();
    startWordLoader();
}

void UserLibrary::deleteGroup()
{
    if (!canDeleteGroup())
        return;
    const QString name = group();
    if (!ask(QStringLiteral("确认要删除『 ") + name + QStringLiteral(" 』的所有数据吗？")))
        return;
    // A unit's only group is emptied but kept.
    if (failed(m_store.deleteGroup(unit(), name, m_groups.size() <= 1)))
        return;
    // The groups are re-read because a sole group stays in place, emptied, while any other group
    // disappears. The same position is selected after clamping: deleting index 2 of 3 groups
    // selects index 1. The entries are then loaded at once rather than through the timer.
    const int old = m_groupIndex;
    QStringList groups;
    if (failed(m_store.groups(unit(), &groups)))
        return;
    m_groups = groups;
    m_groupIndex = clampIndex(old, int(m_groups.size()));
    emit groupsChanged();
    emit stateChanged();
    loadEntries(std::nullopt, 0);
}

void UserLibrary::add()
{
    if (!canAdd())
        return;
    // Adding starts with empty fields and a current row one past the last entry, which marks the
    // row being added. stateChanged lets the frame lock the lists and the grid.
    m_mode = Mode::Adding;
    m_fields = {};
    emit fieldsChanged();
    m_row = int(m_entries.size()); // the new row at the end of the grid
    emit entriesChanged();
    emit currentRowChanged();
    emit stateChanged();
    emit focusRequested(Focus::Text);
}

void UserLibrary::change()
{
    if (!canChange())
        return;
    m_mode = Mode::Changing;
    // The text at the start of the change is kept, so save() can skip the duplicate check when the
    // text itself was not edited.
    m_changedFrom = m_fields.text;
    emit stateChanged();
    emit focusRequested(Focus::Text);
}

void UserLibrary::remove()
{
    if (!canDelete())
        return;
    if (!ask(QStringLiteral("确认要删除当前这条记录吗？")))
        return;
    // The position is kept, so after the reload the next entry, or the new last one, becomes
    // current.
    const int old = m_row;
    if (failed(m_store.deleteEntry(m_entries.at(m_row).id)))
        return;
    loadEntries(std::nullopt, old);
}

// The checks run in the order text, meaning, then duplicates. A missing text or meaning only moves
// the focus there and keeps the mode, so the learner can complete it.
bool UserLibrary::save(const Fields &typed)
{
    if (browsing())
        return false;
    const QString text = typed.text.trimmed();
    if (text.isEmpty()) {
        emit focusRequested(Focus::Text);
        return false;
    }
    const QString meaning = typed.meaning.trimmed();
    if (meaning.isEmpty()) {
        emit focusRequested(Focus::Meaning);
        return false;
    }
    const QString noun = kind().itemNoun;
    // A duplicate is looked for only when adding or when the text was edited. Changing just the
    // part of speech or the meaning of "apple" never asks whether "apple" exists.
    const bool clashes = m_mode == Mode::Adding || text != m_changedFrom;
    if (clashes) {
        DbStatus status;
        const bool held = m_store.holds(group(), text, &status);
        if (failed(status))
            return false;
        if (held) {
            const QString question =
                m_mode == Mode::Adding
                    ? noun + QStringLiteral("『") + text + QStringLiteral("』已经存在，是否还要增加到") +
                          kind().libraryNoun + QStringLiteral("中？")
                    : noun + QStringLiteral("『") + text + QStringLiteral("』已经存在，是否将修改后的") +
                          noun + QStringLiteral("保存？");
            if (!ask(question))
                return false;
        }
    }

    LibraryEntry entry;
    entry.text = text;
    // The part of speech is stored only for kinds that have one; otherwise it is written empty,
    // whatever was typed.
    entry.partOfSpeech = kind().hasPartOfSpeech ? typed.partOfSpeech.trimmed() : QString();
    entry.meaning = meaning;
    qint64 id = 0;
    // The insert reports the new id through `id`, and a change keeps the entry's id. Either way
    // the id is used after the reload to make the saved entry current, wherever it lands in the
    // reloaded list.
    if (m_mode == Mode::Adding) {
        if (failed(m_store.insertEntry(unit(), group(), entry, &id)))
            return false;
    } else {
        entry.id = id = m_entries.at(m_row).id;
        if (failed(m_store.updateEntry(unit(), group(), entry)))
            return false;
    }
    // The mode returns to browsing before the reload, so showRow refills the fields from the saved
    // entry.
    m_mode = Mode::Browsing;
    if (m_ctx.learnerEntriesChanged)
        m_ctx.learnerEntriesChanged();
    loadEntries(id, m_row);
    emit focusRequested(Focus::AddButton);
    return true;
}

void UserLibrary::cancel()
{
    if (browsing())
        return;
    // Browsing is set first for the same reason: showRow then fills the fields from the last row.
    // With no entries the row becomes -1 and the fields stay empty.
    m_mode = Mode::Browsing;
    m_fields = {};
    emit fieldsChanged();
    // The abandoned row was never written; the grid goes to its last row.
    emit entriesChanged();
    showRow(int(m_entries.size()) - 1);
    emit focusRequested(Focus::Text);
}
