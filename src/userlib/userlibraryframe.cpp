/*
 * Builds the library page: the entry grid on top and, below it in a strip of fixed height, the
 * unit panel, the group panel and the entry panel. These are connected to a UserLibrary that holds
 * all the state. Clicks go one way: list and grid selections and button presses become UserLibrary
 * calls. The library's signals come back to fill the lists, move the grid row, fill the fields,
 * enable the buttons and move the focus. Filling a list or selecting a grid row fires the same
 * change signals a click does, so each change made in code is wrapped in m_filling and not sent
 * back to the library. The import dialogs are made on first use and restart the group loader when
 * an import finishes.
 */
#include "userlibraryframe.h"

#include "base/appcontext.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "coursedata/catalogue.h"
#include "userlib/dialogprompt.h"
#include "userlib/importforms.h"
#include "userlib/libraryentrymodel.h"
#include "userlib/librarygrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Height of the strip with the three panels; the grid gets the remaining height through its
// stretch.
constexpr int kBottomHeight = 236;

// Makes a panel button with an 18-pixel icon from :/userlib/<icon>.svg, the given object name, a
// minimum height of 30 and a hand cursor.
QPushButton *button(const QString &icon, const QString &text, const char *name, QWidget *parent)
{
    auto *b =
        new QPushButton(QIcon(QStringLiteral(":/userlib/") + icon + QStringLiteral(".svg")), text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIconSize(QSize(18, 18));
    b->setMinimumHeight(30);
    b->setCursor(Qt::PointingHandCursor);
    // Enter presses the focused button, as it does on the learner's other programs.
    b->setAutoDefault(true);
    return b;
}

// Caption to the left of an entry field: aligned right and top, with a 6-pixel top margin.
QLabel *fieldCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::chinese(14));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setContentsMargins(0, 6, 0, 0);
    return label;
}

} // namespace

// The library takes a reference to the prompt, and the model takes the library, so these members
// must be initialised in this order.
UserLibraryFrame::UserLibraryFrame(ModuleKind module, BookKind kind, ModuleContext &context, QWidget *parent)
    : ModuleFrame(module, context, parent)
    , m_kind(kind)
    , m_prompt(std::make_unique<DialogPrompt>(this))
    , m_library(new UserLibrary(kind, context.app, *m_prompt, this))
    , m_model(new LibraryEntryModel(*m_library, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    DBGridEh1 = new LibraryGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_model);
    layout->addWidget(DBGridEh1, 1);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(kBottomHeight);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Stretch factors 5, 5 and 9 share the strip's width among the units, the groups and the entry
    // panel.
    row->addWidget(buildUnits(), 5);
    row->addWidget(buildGroups(), 5);
    row->addWidget(buildEntry(), 9);
    layout->addWidget(bottom);

    // A cleared list reports -1 here, and selectUnit ignores it. m_filling keeps refills from
    // counting as clicks.
    connect(sListBox1, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!m_filling)
            m_library->selectUnit(r);
    });
    connect(sListBox2, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!m_filling)
            m_library->selectGroup(r);
    });
    // Only valid indexes are passed on; a cleared selection reports an invalid one.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_filling && current.isValid())
                    m_library->selectRow(current.row());
            });

    UserLibrary *lib = m_library;
    connect(sSpeedButton1, &QPushButton::clicked, lib, &UserLibrary::addUnit);
    connect(sSpeedButton2, &QPushButton::clicked, lib, &UserLibrary::renameUnit);
    connect(sSpeedButton3, &QPushButton::clicked, lib, &UserLibrary::deleteUnit);
    // The unit import is given no group, since it cuts the rows into groups itself; the group
    // import is given the selected group.
    connect(sSpeedButton12, &QPushButton::clicked, this, [this] { openImport(unitImportForm(), {}); });
    connect(sSpeedButton4, &QPushButton::clicked, lib, &UserLibrary::addGroup);
    connect(sSpeedButton5, &QPushButton::clicked, lib, &UserLibrary::renameGroup);
    connect(sSpeedButton6, &QPushButton::clicked, lib, &UserLibrary::deleteGroup);
    connect(sSpeedButton13, &QPushButton::clicked, this,
            [this] { openImport(groupImportForm(), m_library->group()); });
    connect(sBitBtn1, &QPushButton::clicked, lib, &UserLibrary::add);
    connect(sBitBtn2, &QPushButton::clicked, lib, &UserLibrary::change);
    connect(sBitBtn3, &QPushButton::clicked, lib, &UserLibrary::remove);
    // The result of save is not used; a refused save has already moved the focus or asked the
    // learner.
    connect(sBitBtn4, &QPushButton::clicked, this, [this] { m_library->save(typed()); });
    connect(sBitBtn5, &QPushButton::clicked, lib, &UserLibrary::cancel);

    // Each library signal maps to one refresh, so every change shows without the frame polling the
    // library.
    connect(lib, &UserLibrary::unitsChanged, this, &UserLibraryFrame::fillUnits);
    connect(lib, &UserLibrary::groupsChanged, this, &UserLibraryFrame::fillGroups);
    connect(lib, &UserLibrary::entriesChanged, this, &UserLibraryFrame::showEntries);
    connect(lib, &UserLibrary::currentRowChanged, this, &UserLibraryFrame::showRow);
    connect(lib, &UserLibrary::fieldsChanged, this, &UserLibraryFrame::showFields);
    connect(lib, &UserLibrary::stateChanged, this, &UserLibraryFrame::showState);
    connect(lib, &UserLibrary::focusRequested, this, &UserLibraryFrame::focusOn);

    // showState runs once before any signal, so the buttons start as for an empty library: of the
    // buttons, only the units' "增加" is enabled.
    applySkin();
    showState();
}

UserLibraryFrame::~UserLibraryFrame() = default;

QWidget *UserLibraryFrame::buildUnits()
{
    auto *box = new QGroupBox(
        m_kind == BookKind::Word ? QStringLiteral("词库单元") : QStringLiteral("句子库单元"), this);
    box->setObjectName(QStringLiteral("LibraryPanel"));
    // m_panels collects the panels in build order: units, groups, entry. showState relies on
    // indexes 0 and 1 being the units and groups panels.
    m_panels << box;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(6);
    sListBox1 = new QListWidget(box);
    sListBox1->setObjectName(QStringLiteral("sListBox1"));
    sListBox1->setFont(Fonts::chinese(14));
    layout->addWidget(sListBox1, 1);
    auto *buttons = new QGridLayout;
    buttons->setSpacing(4);
    sSpeedButton1 = button(QStringLiteral("add"), QStringLiteral("增加"), "sSpeedButton1", box);
    sSpeedButton2 = button(QStringLiteral("rename"), QStringLiteral("改名"), "sSpeedButton2", box);
    sSpeedButton3 = button(QStringLiteral("delete"), QStringLiteral("删除"), "sSpeedButton3", box);
    sSpeedButton12 = button(QStringLiteral("import"), QStringLiteral("导入"), "sSpeedButton12", box);
    sSpeedButton12->setToolTip(QStringLiteral("从电子表格导入到这个单元，按每组数量自动分组"));
    buttons->addWidget(sSpeedButton1, 0, 0);
    buttons->addWidget(sSpeedButton2, 0, 1);
    buttons->addWidget(sSpeedButton3, 1, 0);
    buttons->addWidget(sSpeedButton12, 1, 1);
    layout->addLayout(buttons);
    return box;
}

QWidget *UserLibraryFrame::buildGroups()
{
    auto *box = new QGroupBox(QStringLiteral("单元分组"), this);
    box->setObjectName(QStringLiteral("LibraryPanel"));
    m_panels << box;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(6);
    sListBox2 = new QListWidget(box);
    sListBox2->setObjectName(QStringLiteral("sListBox2"));
    sListBox2->setFont(Fonts::chinese(14));
    layout->addWidget(sListBox2, 1);
    auto *buttons = new QGridLayout;
    buttons->setSpacing(4);
    sSpeedButton4 = button(QStringLiteral("add"), QStringLiteral("增加"), "sSpeedButton4", box);
    sSpeedButton5 = button(QStringLiteral("rename"), QStringLiteral("改名"), "sSpeedButton5", box);
    sSpeedButton6 = button(QStringLiteral("delete"), QStringLiteral("删除"), "sSpeedButton6", box);
    sSpeedButton13 = button(QStringLiteral("import"), QStringLiteral("导入"), "sSpeedButton13", box);
    sSpeedButton13->setToolTip(QStringLiteral("从电子表格导入到这个分组"));
    buttons->addWidget(sSpeedButton4, 0, 0);
    buttons->addWidget(sSpeedButton5, 0, 1);
    buttons->addWidget(sSpeedButton6, 1, 0);
    buttons->addWidget(sSpeedButton13, 1, 1);
    layout->addLayout(buttons);
    return box;
}

QWidget *UserLibraryFrame::buildEntry()
{
    const bool words = m_kind == BookKind::Word;
    auto *column = new QWidget(this);
    auto *outer = new QVBoxLayout(column);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    auto *box = new QGroupBox(words ? QStringLiteral("单词录入") : QStringLiteral("句子录入"), column);
    box->setObjectName(QStringLiteral("LibraryPanel"));
    m_panels << box;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(8, 12, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Tab in these memos moves the focus instead of typing a tab character.
    auto memo = [box](const char *name, const QFont &font) {
        auto *m = new QPlainTextEdit(box);
        m->setObjectName(QString::fromLatin1(name));
        m->setFont(font);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m->setTabChangesFocus(true);
        return m;
    };
    // Words use two line edits and a memo for the meaning; sentences use two memos. For sentences
    // sEdit1 and sEdit2 stay null, so every use checks for null or for the kind.
    if (words) {
        sEdit1 = new QLineEdit(box);
        sEdit1->setObjectName(QStringLiteral("sEdit1"));
        sEdit1->setFont(Fonts::foreign(15));
        sEdit2 = new QLineEdit(box);
        sEdit2->setObjectName(QStringLiteral("sEdit2"));
        sEdit2->setFont(Fonts::foreign(15));
        sEdit2->setMaximumWidth(160);
        sMemo1 = memo("sMemo1", Fonts::chinese(15));
        grid->addWidget(fieldCaption(QStringLiteral("单 词:"), box), 0, 0);
        grid->addWidget(sEdit1, 0, 1);
        grid->addWidget(fieldCaption(QStringLiteral("词 性:"), box), 1, 0);
        grid->addWidget(sEdit2, 1, 1, Qt::AlignLeft);
        grid->addWidget(fieldCaption(QStringLiteral("词 意:"), box), 2, 0);
        grid->addWidget(sMemo1, 2, 1);
        grid->setRowStretch(2, 1);
    } else {
        sMemo1 = memo("sMemo1", Fonts::foreign(15));
        sMemo2 = memo("sMemo2", Fonts::chinese(15));
        grid->addWidget(fieldCaption(QStringLiteral("句 子:"), box), 0, 0);
        grid->addWidget(sMemo1, 0, 1);
        grid->addWidget(fieldCaption(QStringLiteral("句 意:"), box), 1, 0);
        grid->addWidget(sMemo2, 1, 1);
        grid->setRowStretch(0, 1);
        grid->setRowStretch(1, 1);
    }
    grid->setColumnStretch(1, 1);
    outer->addWidget(box, 1);

    // The event filter goes on every field that exists; the null fields of the other kind are
    // skipped.
    for (QWidget *field : {static_cast<QWidget *>(sEdit1), static_cast<QWidget *>(sEdit2),
                           static_cast<QWidget *>(sMemo1), static_cast<QWidget *>(sMemo2)})
        if (field)
            field->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    sBitBtn1 = button(QStringLiteral("add"), QStringLiteral("增加"), "sBitBtn1", column);
    sBitBtn2 = button(QStringLiteral("change"), QStringLiteral("修改"), "sBitBtn2", column);
    sBitBtn3 = button(QStringLiteral("delete"), QStringLiteral("删除"), "sBitBtn3", column);
    sBitBtn4 = button(QStringLiteral("save"), QStringLiteral("保存"), "sBitBtn4", column);
    sBitBtn5 = button(QStringLiteral("cancel"), QStringLiteral("放弃"), "sBitBtn5", column);
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn5})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    return column;
}

void UserLibraryFrame::start()
{
    m_library->start();
}

// Disconnects the UserData database, only when the context has a database manager.
void UserLibraryFrame::release()
{
    if (m_ctx.app.databases)
        m_ctx.app.databases->disconnect(DbName::UserData);
}

void UserLibraryFrame::applySkin()
{
    const Skin &skin = Skin::instance();
    // Colours come from the current skin. Read-only fields get a window colour made slightly
    // lighter, through a selector on the readOnly property.
    setStyleSheet(QStringLiteral(
                      "QGroupBox#LibraryPanel { background: %1; border: 1px solid %2; border-radius: 6px;"
                      "  margin-top: 12px; font-weight: bold; }"
                      "QGroupBox#LibraryPanel::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;"
                      "  color: %3; }"
                      "QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] { background: %4; }"
                      "QListWidget::item { padding: 3px 2px; }")
                      .arg(skin.panelColor().name(), skin.borderColor().name(),
                           skin.accentColor().darker(150).name(), skin.windowColor().lighter(104).name()));
    // Fonts are set after the style sheet: bold on the panels, plain on every list widget.
    for (QGroupBox *panel : std::as_const(m_panels))
        panel->setFont(Fonts::chinese(14, true));
    for (QWidget *w : findChildren<QListWidget *>())
        w->setFont(Fonts::chinese(14));
}

// Rebuilds the unit list and selects the library's index; -1 leaves no row selected. showState
// follows, since the enabled buttons may change with the list.
void UserLibraryFrame::fillUnits()
{
    m_filling = true;
    sListBox1->clear();
    sListBox1->addItems(m_library->units());
    sListBox1->setCurrentRow(m_library->unitIndex());
    m_filling = false;
    showState();
}

// Same as fillUnits for the group list; while the guard is set, the list's change signal does not
// reach selectGroup.
void UserLibraryFrame::fillGroups()
{
    m_filling = true;
    sListBox2->clear();
    sListBox2->addItems(m_library->groups());
    sListBox2->setCurrentRow(m_library->groupIndex());
    m_filling = false;
    showState();
}

// Resizes the columns and then shows the library's current row.
void UserLibraryFrame::showEntries()
{
    sizeColumns();
    showRow();
}

// A row beyond the model's rows, or -1, clears the selection. The guard keeps the grid's own
// selection signal from calling selectRow.
void UserLibraryFrame::showRow()
{
    m_filling = true;
    const int row = m_library->currentRow();
    if (row >= 0 && row < m_model->rowCount()) {
        DBGridEh1->selectRow(row);
        DBGridEh1->scrollTo(m_model->index(row, 0));
    } else {
        DBGridEh1->clearSelection();
    }
    m_filling = false;
}

void UserLibraryFrame::showFields()
{
    const UserLibrary::Fields &f = m_library->fields();
    if (m_kind == BookKind::Word) {
        sEdit1->setText(f.text);
        // The cursor goes to the start, so a long word shows its beginning.
        sEdit1->setCursorPosition(0);
        sEdit2->setText(f.partOfSpeech);
        sMemo1->setPlainText(f.meaning);
    } else {
        sMemo1->setPlainText(f.text);
        sMemo2->setPlainText(f.meaning);
    }
}

// Save and cancel are offered only while adding or changing. Then the grid and the unit and group
// panels are disabled and the fields editable; while browsing it is the other way round.
void UserLibraryFrame::showState()
{
    const UserLibrary &lib = *m_library;
    const bool browsing = lib.browsing();
    sSpeedButton1->setEnabled(browsing);
    sSpeedButton2->setEnabled(lib.canRenameUnit());
    sSpeedButton3->setEnabled(lib.canDeleteUnit());
    sSpeedButton12->setEnabled(lib.canImportIntoUnit());
    sSpeedButton4->setEnabled(lib.canAddGroup());
    sSpeedButton5->setEnabled(lib.canRenameGroup());
    sSpeedButton6->setEnabled(lib.canDeleteGroup());
    sSpeedButton13->setEnabled(lib.canImportIntoGroup());
    sBitBtn1->setEnabled(lib.canAdd());
    sBitBtn2->setEnabled(lib.canChange());
    sBitBtn3->setEnabled(lib.canDelete());
    sBitBtn4->setEnabled(!browsing);
    sBitBtn5->setEnabled(!browsing);
    DBGridEh1->setEnabled(browsing);
    m_panels.at(0)->setEnabled(browsing);
    m_panels.at(1)->setEnabled(browsing);
    for (QLineEdit *e : {sEdit1, sEdit2})
        if (e)
            e->setReadOnly(browsing);
    for (QPlainTextEdit *m : {sMemo1, sMemo2})
        if (m)
            m->setReadOnly(browsing);
    // The read-only look comes from a property selector; make the style see the change.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
            w->style()->unpolish(w);
            w->style()->polish(w);
        }

    // The list selections are brought back in line without feedback, for example after a load
    // clamped an index that a list widget still shows differently.
    m_filling = true;
    if (sListBox1->currentRow() != lib.unitIndex())
        sListBox1->setCurrentRow(lib.unitIndex());
    if (sListBox2->currentRow() != lib.groupIndex())
        sListBox2->setCurrentRow(lib.groupIndex());
    m_filling = false;
    DBGridEh1->setHint(gridHint());
}

// Picks the hint by the first missing level: no unit, else no group in the selected unit, else the
// empty-group text naming the selected group and the item noun.
QString UserLibraryFrame::gridHint() const
{
    const UserLibrary &lib = *m_library;
    const QString noun = lib.kind().itemNoun;
    if (lib.units().isEmpty())
        return lib.kind().libraryNoun + QStringLiteral("里还没有单元。\n请在下方“") +
               (m_kind == BookKind::Word ? QStringLiteral("词库单元") : QStringLiteral("句子库单元")) +
               QStringLiteral("”中点“增加”，建立第一个单元。");
    if (lib.groups().isEmpty())
        return QStringLiteral("单元『") + lib.unit() +
               QStringLiteral("』还没有分组。\n请在“单元分组”中点“增加”，或点单元的“导入”从电子表格导入。");
    return QStringLiteral("『") + lib.group() + QStringLiteral("』中还没有") + noun +
           QStringLiteral("。\n点“增加”逐个录入，或点“导入”从电子表格导入。");
}

// Sentences have no part-of-speech field, so that request lands on the sentence field (sMemo1),
// and the meaning goes to sMemo2.
void UserLibraryFrame::focusOn(UserLibrary::Focus focus)
{
    const bool words = m_kind == BookKind::Word;
    QWidget *target = nullptr;
    switch (focus) {
    case UserLibrary::Focus::Text:
        target = words ? static_cast<QWidget *>(sEdit1) : sMemo1;
        break;
    case UserLibrary::Focus::PartOfSpeech:
        target = words ? static_cast<QWidget *>(sEdit2) : sMemo1;
        break;
    case UserLibrary::Focus::Meaning:
        target = words ? sMemo1 : sMemo2;
        break;
    case UserLibrary::Focus::AddButton:
        target = sBitBtn1;
        break;
    }
    if (target)
        target->setFocus();
}

// For sentences the part of speech is always sent empty.
UserLibrary::Fields UserLibraryFrame::typed() const
{
    if (m_kind == BookKind::Word)
        return {sEdit1->text(), sEdit2->text(), sMemo1->toPlainText()};
    return {sMemo1->toPlainText(), {}, sMemo2->toPlainText()};
}

bool UserLibraryFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Order for words is sEdit1, sEdit2, sMemo1, then "保存"; for sentences it is sMemo1, sMemo2,
    // then "保存". Returning true swallows the key, so Enter cannot start a new line in the memos.
    // Other keys, and Enter in other widgets, fall through to the base filter.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on to the next field and at the last one to "保存"; it is never typed.
            QWidget *next = nullptr;
            if (watched == sEdit1)
                next = sEdit2;
            else if (watched == sEdit2)
                next = sMemo1;
            else if (watched == sMemo1)
                next = m_kind == BookKind::Word ? static_cast<QWidget *>(sBitBtn4) : sMemo2;
            else if (watched == sMemo2)
                next = sBitBtn4;
            if (next) {
                next->setFocus();
                return true;
            }
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

// Column widths follow the grid's width, so they are worked out again on every resize.
void UserLibraryFrame::resizeEvent(QResizeEvent *event)
{
    ModuleFrame::resizeEvent(event);
    sizeColumns();
}

void UserLibraryFrame::sizeColumns()
{
    // 57 pixels of the grid's width are left out before the shares are worked out. A grid 657 wide
    // gives 600, so the word columns are 210, 90 and 300 and the sentence columns 300 and 300.
    const int width = DBGridEh1->width() - 57;
    if (m_kind == BookKind::Word) {
        DBGridEh1->setColumnWidth(0, qRound(width * 0.35));
        DBGridEh1->setColumnWidth(1, qRound(width * 0.15));
        DBGridEh1->setColumnWidth(2, qRound(width * 0.5));
    } else {
        DBGridEh1->setColumnWidth(0, qRound(width * 0.5));
        DBGridEh1->setColumnWidth(1, qRound(width * 0.5));
    }
}

// Created once per frame and then reused, with the dialog class chosen by the kind. A finished
// import restarts the group loader, which refreshes the groups and entries of the selected unit.
TImportForm *UserLibraryFrame::unitImportForm()
{
    if (!m_unitImport) {
        if (m_kind == BookKind::Word)
            m_unitImport = new TWordImportForm1(m_ctx.app, m_ctx.balloons, this);
        else
            m_unitImport = new TSentenceImportForm1(m_ctx.app, m_ctx.balloons, this);
        connect(m_unitImport, &TImportForm::imported, m_library, &UserLibrary::startGroupLoader);
    }
    return m_unitImport;
}

TImportForm *UserLibraryFrame::groupImportForm()
{
    if (!m_groupImport) {
        if (m_kind == BookKind::Word)
            m_groupImport = new TWordImportForm2(m_ctx.app, m_ctx.balloons, this);
        else
            m_groupImport = new TSentenceImportForm2(m_ctx.app, m_ctx.balloons, this);
        connect(m_groupImport, &TImportForm::imported, m_library, &UserLibrary::startGroupLoader);
    }
    return m_groupImport;
}

void UserLibraryFrame::openImport(TImportForm *form, const QString &group)
{
    // The dialog is modal over the work area when the context has one, otherwise over this frame's
    // parent. It is given the current unit and, for a group import, the group.
    QWidget *area = m_ctx.workArea ? m_ctx.workArea : parentWidget();
    form->showModalOver(area, m_library->unit(), group);
}
