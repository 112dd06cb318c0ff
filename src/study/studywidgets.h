#pragma once

#include "base/fittedlabel.h"

#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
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

// A label of a study page, not selectable.
QLabel *label(QWidget *parent, const QFont &font, Qt::Alignment alignment = Qt::AlignCenter);
// Labels whose text stays whole on their width (see base/fittedlabel.h).
using ::fittedLabel;
using ::setFittedText;
// "完成:" and "总共:" beside a page's buttons.
QLabel *counterLabel(QWidget *parent);
// The grey line of advice under a page.
QLabel *hintText(QWidget *parent, const QString &text);
// A page's column of controls, without margins.
QVBoxLayout *pageColumn(QWidget *page);

// The card of a word test: the word, its phonetic and its meaning, one above the other.
QFrame *wordCard(QWidget *parent, QLabel *&word, QLabel *&phonetic, QLabel *&meaning);

// The top row of a test page: its display variants (then `afterVariants`, when given), "发 音",
// "完成:" and "总共:".
QHBoxLayout *testHeader(QWidget *page, const QStringList &variants, QRadioButton **variantButtons,
                        QPushButton *&speak, QLabel *&done, QLabel *&total, QWidget *afterVariants = nullptr);

// The row where the learner types an answer, with the tick or cross beside it.
QHBoxLayout *answerRow(QWidget *page, const QString &caption, QLineEdit *&edit, QLabel *&result,
                       int resultSize);
// Shows a result: 0 nothing, 1 a tick, 2 a cross.
void showResult(QLabel *image, int result, int size);
// The answer row of answerRow(): what was typed, and its result; while a result shows the box
// takes nothing, so nothing typed then is judged against the next question.
void showTypedAnswer(QLineEdit *edit, QLabel *resultImage, const QString &input, int result);

// A stack of button rows of which one shows at a time ("记 得"/"不记得", "正 确"/"错 误" …).
void addAnswerPage(QStackedWidget *pages, std::initializer_list<QPushButton *> buttons);

} // namespace StudyWidgets
