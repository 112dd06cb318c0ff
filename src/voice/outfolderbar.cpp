/*
 * Shows the output folder in a read-only box, with one button that opens that folder on the
 * desktop and one that lets the learner pick another. The constructor builds the row and wires
 * both buttons. openFolder passes the box's text through the OutputFolder helpers and gives them a
 * callback that copies a path to the clipboard. chooseFolder makes the dialog on first use,
 * centres it over the work area and emits folderChosen only when the dialog is accepted with a
 * non-empty folder. The bar never writes the box itself, so the screen must update it.
 */
#include "outfolderbar.h"

#include "base/appcontext.h"
#include "host/moduleframe.h"
#include "outdirform.h"
#include "outdirpath.h"
#include "voicestyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

OutFolderBar::OutFolderBar(ModuleContext &context, QWidget *parent)
    : QFrame(parent)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("BottomBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(VoiceStyle::caption(QStringLiteral("保存位置:"), this));
    OutPathEdit = new QLineEdit(this);
    OutPathEdit->setObjectName(QStringLiteral("OutPathEdit"));
    OutPathEdit->setReadOnly(true);
    row->addWidget(OutPathEdit, 1);
    OpenFolderButton = new QPushButton(QStringLiteral("打开文件夹"), this);
    SetFolderButton = new QPushButton(QStringLiteral("设置"), this);
    row->addWidget(OpenFolderButton);
    row->addWidget(SetFolderButton);
    connect(OpenFolderButton, &QPushButton::clicked, this, &OutFolderBar::openFolder);
    connect(SetFolderButton, &QPushButton::clicked, this, &OutFolderBar::chooseFolder);
}

void OutFolderBar::openFolder()
{
    // The lambda only copies a path to the clipboard. OutputFolder::open decides whether it is
    // used.
    OutputFolder::open(OutputFolder::folderOfBox(OutPathEdit->text()), OutputFolder::openWithDesktop,
                       m_ctx.app.messenger,
                       [](const QString &path) { QGuiApplication::clipboard()->setText(path); });
}

TOutDirForm *OutFolderBar::outDirForm()
{
    // The screen's child, so it takes the screen's style sheet and goes with it.
    if (!m_outDirForm)
        m_outDirForm = new TOutDirForm(m_ctx.app.settings, m_ctx.app.messenger, parentWidget());
    return m_outDirForm;
}

void OutFolderBar::chooseFolder()
{
    TOutDirForm *form = outDirForm();
    form->openAt(OutPathEdit->text());
    // Without a work area in the context, the dialog is centred on the bar's top-level window
    // instead.
    QWidget *area = m_ctx.workArea ? m_ctx.workArea : window();
    const QPoint centre = area->mapToGlobal(area->rect().center());
    // The form is shifted back by half its size so that its centre lands on the area's centre. For
    // example, a 400×300 form and a centre at (800, 500) give a top-left corner of (600, 350).
    form->move(centre - QPoint(form->width() / 2, form->height() / 2));
    // A cancelled dialog, or one accepted with an empty folder, emits nothing.
    if (form->exec() == QDialog::Accepted && !form->chosenFolder().isEmpty())
        emit folderChosen(form->chosenFolder());
}
