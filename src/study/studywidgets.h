#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QPushButton;
class QToolButton;
class QWidget;

// Controls the study screens share, so the three screens look and behave alike.
namespace StudyWidgets {

// An icon of the program's set (":/icons/<name>.svg").
QIcon icon(const char *name);

// A button of a study screen's button rows.
QPushButton *button(const QString &text, const char *iconName, QWidget *parent);

// The row of mode buttons along the bottom of a screen; `buttons` receives one per caption.
QWidget *modeBar(QWidget *parent, const QStringList &captions, QToolButton **buttons);

// The picture of a completed mode: the mode's own picture with a tick in its corner.
QIcon completedModeIcon(const QIcon &base);

} // namespace StudyWidgets
