/*
 * Shows message boxes through QMessageBox. Each call builds a modal box on the stack, centred on
 * the current parent, and renames its standard buttons in Chinese. It then blocks in exec() until
 * the learner answers.
 */
#include "widgetmessenger.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Information is the fallback: it and any enum value the switch does not list both map to the
// information icon.
QMessageBox::Icon boxIcon(Messenger::Icon icon)
{
    switch (icon) {
    case Messenger::Icon::Question:
        return QMessageBox::Question;
    case Messenger::Icon::Warning:
        return QMessageBox::Warning;
    case Messenger::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void WidgetMessenger::inform(const QString &title, const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, m_parent);
    // The Ok button is looked up after construction, so the caption change applies to the button
    // the box itself created.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool WidgetMessenger::ask(const QString &title, const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.setDefaultButton(QMessageBox::Yes);
    // Only an exact Yes result returns true; No and any other way of ending the box give false.
    return box.exec() == QMessageBox::Yes;
}

bool WidgetMessenger::confirm(const QString &title, const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    // A finished study mode asks while hands-free windows may sit above the main window.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    // Cancel, or any result other than Ok, counts as refusal.
    return box.exec() == QMessageBox::Ok;
}
