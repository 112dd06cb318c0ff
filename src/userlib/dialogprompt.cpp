/*
 * Asks for one line of text in a modal input box over m_parent, starting empty and with Chinese OK
 * and Cancel labels. It returns nullopt when the box is cancelled or closed, and otherwise the
 * text, which may be empty.
 */
#include "dialogprompt.h"

#include "base/fonts.h"

#include <QInputDialog>
#include <QLineEdit>

std::optional<QString> DialogPrompt::askText(const QString &title, const QString &prompt)
{
    QInputDialog box(m_parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    box.setInputMode(QInputDialog::TextInput);
    box.setFont(Fonts::chinese(14));
    // The line edit is widened so a longer answer shows whole.
    if (auto *field = box.findChild<QLineEdit *>())
        field->setMinimumWidth(300);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}
