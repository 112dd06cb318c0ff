#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A label whose text stays whole on its width, a learner's long phrase as much as a short word:
// the text takes the largest size from `design`'s down to 18 px at which it fits one line, and
// below that breaks onto up to `maxLines` lines at 18 px (or its design size when smaller),
// the last ending in "…" when they cannot hold it all (the whole text is then the tooltip). It
// fits again when the label is resized. The text is plain and set by setFittedText(); the
// label takes the width it is given.
QLabel *fittedLabel(QWidget *parent, const QFont &design, Qt::Alignment alignment = Qt::AlignCenter,
                    int maxLines = 3);
void setFittedText(QLabel *label, const QString &text);
// With a new design font: a label that shows foreign text one time and Chinese the next.
void setFittedText(QLabel *label, const QString &text, const QFont &design);
