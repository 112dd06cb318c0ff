#pragma once

#include "userlib/librarystore.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

struct AppContext;
class TextPrompt;
class Timer;

// The learner's own word library (用户单词) or sentence library (用户句子): units, their
// groups and the entries of the selected group, with every operation of the frames'
// buttons, their questions and messages. The frame lays out the controls and forwards
// clicks; it shows what this object says through the signals below.
//
// While the library has no unit, only "增加" of the units is offered; while the selected
// unit has no group, the group's "增加" and the unit's buttons. Word entry needs a group,
// "修改" and "删除" a current row. While an entry is being added or changed, the lists and
// the grid are closed to clicks, so the unit, the group and the row stay fixed.
//
// User-interface thread only.
class UserLibrary : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        Browsing,
        Adding,
        Changing
    };
    // The controls the operations send the focus to: sEdit1 (or the sentence field),
    // sEdit2, sMemo1 (or the translation field), "增加" and "保存".
    enum class Focus
    {
        Text,
        PartOfSpeech,
        Meaning,
        AddButton
    };
    struct Fields
    {
        QString text;
        QString partOfSpeech;
        QString meaning;
        bool operator==(const Fields &) const = default;
    };

    UserLibrary(BookKind kind, AppContext &context, TextPrompt &prompt, QObject *parent = nullptr);
    ~UserLibrary() override;

    const LibraryKind &kind() const { return m_store.kind(); }
    LibraryStore &store() { return m_store; }

    // The frame's start: browsing, and the unit loader started.
    void start();
    // The three loaders (one-shot timers of 1 ms): units, groups of the selected unit,
    // entries of the selected group. The import dialogs start the group loader.
    void startUnitLoader();
    void startGroupLoader();
    void startWordLoader();

    const QStringList &units() const { return m_units; }
    int unitIndex() const { return m_unitIndex; }
    QString unit() const;
    const QStringList &groups() const { return m_groups; }
    int groupIndex() const { return m_groupIndex; }
    QString group() const;
    const QList<LibraryEntry> &entries() const { return m_entries; }
    // The grid's current row; entries().size() while a new row is being added; -1 for none.
    int currentRow() const { return m_row; }
    bool addingRow() const { return m_mode == Mode::Adding; }
    Mode mode() const { return m_mode; }
    bool browsing() const { return m_mode == Mode::Browsing; }
    // What the entry fields show.
    const Fields &fields() const { return m_fields; }

    bool canRenameUnit() const;
    bool canDeleteUnit() const;
    bool canImportIntoUnit() const { return canRenameUnit(); }
    bool canAddGroup() const { return canRenameUnit(); }
    bool canRenameGroup() const;
    bool canDeleteGroup() const { return canRenameGroup(); }
    bool canImportIntoGroup() const { return canRenameGroup(); }
    bool canAdd() const { return canRenameGroup(); }
    bool canChange() const;
    bool canDelete() const { return canChange(); }

    // Clicks in the lists and the grid (ignored while adding or changing).
    void selectUnit(int index);
    void selectGroup(int index);
    void selectRow(int row);

    // The unit buttons, the group buttons and the entry buttons.
    void addUnit();
    void renameUnit();
    void deleteUnit();
    void addGroup();
    void renameGroup();
    void deleteGroup();
    void add();
    void change();
    void remove();
    // "保存" with the texts of the entry fields; true when the entry was written.
    bool save(const Fields &typed);
    void cancel();

signals:
    void unitsChanged();
    void groupsChanged();
    void entriesChanged();
    void currentRowChanged();
    void fieldsChanged();
    // The mode or what the buttons offer changed.
    void stateChanged();
    void focusRequested(UserLibrary::Focus focus);

private:
    void loadUnits(int select);
    void loadGroups(int select);
    void loadEntries(std::optional<qint64> selectId, int fallbackRow);
    void showRow(int row);
    void setMode(Mode mode);
    bool failed(const DbStatus &status);
    void inform(const QString &text);
    bool ask(const QString &text);
    QString exists(const QString &name) const;
    // Asks for a name until `taken` finds it free, saying why each taken one cannot be had.
    // Nothing comes back when the learner cancels, leaves it empty (`emptyText` says so) or
    // gives the `unchanged` name, or when the library cannot tell.
    std::optional<QString>
    askFreeName(const QString &title, const QString &label, const QString &emptyText,
                const std::function<bool(const QString &name, DbStatus *status)> &taken,
                const std::function<bool(const QString &name)> &unchanged = {});

    AppContext &m_ctx;
    TextPrompt &m_prompt;
    LibraryStore m_store;
    Timer *Timer1;
    Timer *Timer2;
    Timer *Timer3;

    QStringList m_units;
    int m_unitIndex = -1;
    QStringList m_groups;
    int m_groupIndex = -1;
    QList<LibraryEntry> m_entries;
    int m_row = -1;
    Mode m_mode = Mode::Browsing;
    Fields m_fields;
    QString m_changedFrom; // the text of the entry when "修改" began
};
