/*
 * A modal folder picker over a file-system model that lists only folders and drives. openAt puts
 * the selection on the box's folder and clears m_changed. Any later change of the current item
 * sets m_changed, except the changes openAt makes itself, which m_selecting marks. okClicked takes
 * the folder only when it exists and the selection has changed; it adds the separator and writes
 * the folder to the settings before it accepts. newFolderClicked creates the next free numbered
 * folder and opens it for renaming in the tree.
 */
#include "outdirform.h"

#include "base/fonts.h"
#include "base/messenger.h"
#include "outdirpath.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TOutDirForm::TOutDirForm(IniFile &settings, Messenger &messenger, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("OutDirForm"));
    setWindowTitle(QStringLiteral("输出位置"));
    setModal(true);
    setFont(Fonts::chinese(13));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    Label1 = new QLabel(QStringLiteral("选择输出位置:"), this);
    column->addWidget(Label1);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(false); // a new folder is named in place
    m_model->setRootPath(QString());
    ShellTreeView = new QTreeView(this);
    ShellTreeView->setObjectName(QStringLiteral("ShellTreeView"));
    ShellTreeView->setModel(m_model);
    // Only the name column is shown; the model's size, type and date columns are hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        ShellTreeView->hideColumn(c);
    ShellTreeView->header()->hide();
    // Editing starts only from the edit key or from newFolderClicked, so a double-click still
    // expands a folder.
    ShellTreeView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    column->addWidget(ShellTreeView, 1);

    auto *buttons = new QHBoxLayout;
    NewButton = new QPushButton(QStringLiteral("新建..."), this);
    OkButton = new QPushButton(QStringLiteral("确定"), this);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    OkButton->setDefault(true);
    buttons->addWidget(NewButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);
    setFixedSize(420, 480);

    connect(ShellTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_selecting)
            m_changed = true;
    });
    connect(OkButton, &QPushButton::clicked, this, &TOutDirForm::okClicked);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(NewButton, &QPushButton::clicked, this, &TOutDirForm::newFolderClicked);
}

void TOutDirForm::select(const QString &folder)
{
    // The index is invalid for a path the model does not have, and then the selection stays as it
    // was.
    const QModelIndex index = m_model->index(QDir::cleanPath(folder));
    if (!index.isValid())
        return;
    ShellTreeView->setCurrentIndex(index);
    ShellTreeView->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TOutDirForm::openAt(const QString &boxText)
{
    m_chosen.clear();
    m_selecting = true;
    QString folder = OutputFolder::folderOfBox(boxText);
    // Climbs to the nearest existing folder. For "/home/a/out/x.mp3" where "out" is gone, it tries
    // "/home/a/out" and then "/home/a". It stops at "/".
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && folder != u"/")
        folder = QFileInfo(folder).absolutePath();
    select(folder.isEmpty() ? QDir::homePath() : folder);
    m_selecting = false;
    // Cleared after the selecting, so the opening selection alone never counts as a choice.
    m_changed = false;
}

QString TOutDirForm::selectedFolder() const
{
    const QModelIndex index = ShellTreeView->currentIndex();
    if (!index.isValid() || !m_model->isDir(index))
        return {};
    return m_model->filePath(index);
}

void TOutDirForm::okClicked()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_messenger.inform(QStringLiteral("提示"), QStringLiteral("请选择一个文件夹！"),
                           Messenger::Icon::Information);
        return;
    }
    // Without a new selection since openAt, the dialog stays open and nothing is written.
    if (!m_changed)
        return;
    m_chosen = OutputFolder::withSeparator(folder);
    OutputFolder::write(m_settings, m_chosen);
    accept();
}

void TOutDirForm::newFolderClicked()
{
    QString parent = selectedFolder();
    if (parent.isEmpty())
        parent = QDir::homePath();
    const QString name = OutputFolder::newFolderName(parent);
    const QString path = QDir(parent).filePath(name);
    if (!QDir(parent).mkdir(name)) {
        m_messenger.inform(QStringLiteral("提示"),
                           QStringLiteral("文件夹 ") + path + QStringLiteral(" 不能创建！"),
                           Messenger::Icon::Warning);
        return;
    }
    const QModelIndex index = m_model->index(path);
    // Selecting the new folder also sets m_changed, so 确定 takes it. The name can be edited in
    // place because the model is not read-only.
    ShellTreeView->setCurrentIndex(index);
    ShellTreeView->expand(index);
    ShellTreeView->edit(index);
}
