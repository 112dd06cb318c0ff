/*
 * Builds the study settings panel's controls, keeps pointers to them in public members for the
 * screen to wire up, and lays them out in two rows of one grid. A left click on the lesson label
 * is reported through lessonLabelClicked().
 */
#include "studysettingspanel.h"

#include "base/focusorder.h"
#include "base/fonts.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("StudyCaption"));
    return label;
}

// A spin box taking 1 … maximum. The panel uses 99 for both pronunciation counts and 9 for the
// pause, the same bounds StudyPlayback::shownCount() and shownPause() clamp to, so a stored value
// outside them plays as the bound the box shows.
QSpinBox *countEdit(int maximum, QWidget *parent)
{
    auto *edit = new QSpinBox(parent);
    edit->setRange(1, maximum);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(58);
    return edit;
}

} // namespace

StudySettingsPanel::StudySettingsPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StudySettingsPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setFont(Fonts::chinese(14));

    SelLessonLabel = new QLabel(this);
    SelLessonLabel->setObjectName(QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setToolTip(QStringLiteral("点击选择学习课程"));
    SelLessonLabel->setFont(Fonts::chinese(15, true));
    // The panel filters the label's own events, so a left-button release on it opens the lesson
    // menu. The next line also hands the label to FocusOrder::makePressable with the same signal.
    SelLessonLabel->installEventFilter(this);
    FocusOrder::makePressable(SelLessonLabel, [this] { emit lessonLabelClicked(); });

    PositionLabel = new QLabel(this);
    PositionLabel->setObjectName(QStringLiteral("PositionLabel"));
    PositionLabel->setFont(Fonts::chinese(15, true));
    PositionLabel->setMinimumWidth(80);

    SpeedTrackBar = new QSlider(Qt::Horizontal, this);
    SpeedTrackBar->setObjectName(QStringLiteral("SpeedTrackBar"));
    // Steps and ticks of 5 over −50 … 50 give 21 positions, and the arrow keys and the page keys
    // both move one position.
    SpeedTrackBar->setRange(-50, 50);
    SpeedTrackBar->setPageStep(5);
    SpeedTrackBar->setSingleStep(5);
    SpeedTrackBar->setTickInterval(5);
    SpeedTrackBar->setTickPosition(QSlider::TicksBelow);
    SpeedTrackBar->setMinimumWidth(150);
    SpeedTrackBar->setToolTip(QStringLiteral("向右加快，向左放慢"));

    ForeignCountLabel = caption(QStringLiteral("外语发音次数:"), this);
    ForeignCountEdit = countEdit(99, this);
    ChineseCountEdit = countEdit(99, this);
    IntervalEdit = countEdit(9, this);
    // The suffix widens the text, hence a fixed width wider than the 58 pixels of the count boxes.
    IntervalEdit->setSuffix(QStringLiteral(" 秒"));
    IntervalEdit->setFixedWidth(68);

    SpeakChineseBox = new QCheckBox(QStringLiteral("汉语发音"), this);
    RandomOrderBox = new QCheckBox(QStringLiteral("随机顺序"), this);
    MuteBox = new QCheckBox(QStringLiteral("关闭声音"), this);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(caption(QStringLiteral("学习课程:"), this));
    // As wide as the lesson's name: the hint beside it then points at the name, and the space
    // after it is not a link.
    top->addWidget(SelLessonLabel);
    // The stretch takes the spare width and pushes the position and speed groups to the right
    // edge.
    top->addStretch(1);
    top->addSpacing(12);
    top->addWidget(caption(QStringLiteral("当前位置:"), this));
    top->addWidget(PositionLabel);
    top->addSpacing(12);
    top->addWidget(caption(QStringLiteral("朗读速度"), this));
    top->addWidget(SpeedTrackBar);
    grid->addLayout(top, 0, 0);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(ForeignCountLabel);
    bottom->addWidget(ForeignCountEdit);
    bottom->addSpacing(10);
    bottom->addWidget(caption(QStringLiteral("汉语发音次数:"), this));
    bottom->addWidget(ChineseCountEdit);
    bottom->addSpacing(10);
    bottom->addWidget(caption(QStringLiteral("朗读间隔时间:"), this));
    bottom->addWidget(IntervalEdit);
    bottom->addStretch(1);
    bottom->addWidget(SpeakChineseBox);
    bottom->addSpacing(8);
    bottom->addWidget(RandomOrderBox);
    bottom->addSpacing(8);
    bottom->addWidget(MuteBox);
    grid->addLayout(bottom, 1, 0);
}

bool StudySettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the lesson label is taken, and returning true keeps the label
    // from seeing it. Every other event, and every other watched object, goes on to QWidget's own
    // filter.
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit lessonLabelClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
