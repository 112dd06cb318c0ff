/*
 * Shows the automatic backup copies in a list whose items each carry their copy's file path, and
 * offers a second route through the injected file-chooser callback. Three actions end the dialog
 * with a choice: the restore button, a double-click on a row, or a non-empty chooser result. Each
 * stores the path in m_chosen and accepts, while Cancel rejects and leaves m_chosen empty. With no
 * copies the list holds one inert placeholder row and the restore button starts disabled.
 */
#include "restoreform.h"

#include "base/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TRestoreForm::TRestoreForm(const QList<LibraryBackups::Copy> &copies, std::function<QString()> chooseFile,
                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
    , m_chooseFile(std::move(chooseFile))
{
    setObjectName(QStringLiteral("RestoreForm"));
    setWindowTitle(QStringLiteral("Zorvani意大利语资料恢复"));
    setFixedSize(460, 400);
    setFont(Fonts::chinese(14));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(new QLabel(QStringLiteral("自动备份的用户单词与句子（按日期，最新的在前）："), this));

    CopyList = new QListWidget(this);
    CopyList->setObjectName(QStringLiteral("CopyList"));
    for (const LibraryBackups::Copy &copy : copies) {
        auto *item = new QListWidgetItem(LibraryBackups::caption(copy), CopyList);
        // restoreSelected reads the path back from this role; the placeholder row never gets any
        // such data.
        item->setData(Qt::UserRole, copy.file);
        item->setToolTip(copy.file);
    }
    if (copies.isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("还没有自动备份"), CopyList);
        // With no flags the row cannot be selected, and the currentRowChanged handler treats a row
        // with exactly these flags as not restorable.
        none->setFlags(Qt::NoItemFlags);
    } else {
        // Selects the first copy given, so Enter or the default button restores it without a
        // click.
        CopyList->setCurrentRow(0);
    }
    layout->addWidget(CopyList, 1);

    auto *hint = new QLabel(QStringLiteral("恢复前，现有的用户资料会先自动备份一份。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    RestoreCopy_Button = new QPushButton(QStringLiteral("恢复所选备份"), this);
    ChooseFile_Button = new QPushButton(QStringLiteral("选择备份文件..."), this);
    Cancel_Button = new QPushButton(QStringLiteral("取消"), this);
    RestoreCopy_Button->setEnabled(!copies.isEmpty());
    RestoreCopy_Button->setDefault(!copies.isEmpty());
    buttons->addWidget(RestoreCopy_Button);
    buttons->addWidget(ChooseFile_Button);
    buttons->addStretch();
    buttons->addWidget(Cancel_Button);
    layout->addLayout(buttons);

    connect(RestoreCopy_Button, &QPushButton::clicked, this, &TRestoreForm::restoreSelected);
    connect(CopyList, &QListWidget::itemDoubleClicked, this, &TRestoreForm::restoreSelected);
    connect(CopyList, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 (no current item) or the placeholder row disables restoring.
        RestoreCopy_Button->setEnabled(row >= 0 && CopyList->item(row)->flags() != Qt::NoItemFlags);
    });
    connect(ChooseFile_Button, &QPushButton::clicked, this, &TRestoreForm::chooseFile);
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
}

void TRestoreForm::restoreSelected()
{
    const QListWidgetItem *item = CopyList->currentItem();
    // Guards a null current item and any row without a stored path, so accept never runs with an
    // empty choice.
    if (!item || item->data(Qt::UserRole).toString().isEmpty())
        return;
    m_chosen = item->data(Qt::UserRole).toString();
    accept();
}

void TRestoreForm::chooseFile()
{
    // A missing callback counts as a cancelled choice, and an empty path keeps the dialog open.
    const QString file = m_chooseFile ? m_chooseFile() : QString();
    if (file.isEmpty())
        return;
    m_chosen = file;
    accept();
}
