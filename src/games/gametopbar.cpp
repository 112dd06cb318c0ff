/*
 * Builds the games' top bar and turns the user's changes on it into signals. The constructor lays
 * out the four checkboxes in a two-by-two grid, then the speed slider under its caption, then the
 * lesson label over the time gauge, with sunken lines between the groups. render() pushes a
 * GameBar into these widgets with m_rendering raised, so the toggled and valueChanged handlers
 * stay silent while the model is shown. A left-button release on the lesson label, or the callback
 * given to FocusOrder::makePressable, emits lessonLabelClicked.
 */
#include "gametopbar.h"

#include "base/focusorder.h"
#include "base/fonts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The object name lets the skin's style sheet address the separators.
QFrame *bevel(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("GameBevel"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Captions share one object name for the same reason, so their style is set in one rule.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("GameCaption"));
    return label;
}

} // namespace

GameTopBar::GameTopBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GameTopBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(80);
    setFont(Fonts::chinese(14));

    sCheckBox1 = new QCheckBox(QStringLiteral("朗读发音"), this);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    sCheckBox2 = new QCheckBox(QStringLiteral("声音提示"), this);
    sCheckBox2->setObjectName(QStringLiteral("sCheckBox2"));
    sCheckBox3 = new QCheckBox(QStringLiteral("图标提示"), this);
    sCheckBox3->setObjectName(QStringLiteral("sCheckBox3"));
    sCheckBox4 = new QCheckBox(QStringLiteral("不限时间"), this);
    sCheckBox4->setObjectName(QStringLiteral("sCheckBox4"));

    sTrackBar1 = new QSlider(Qt::Horizontal, this);
    sTrackBar1->setObjectName(QStringLiteral("sTrackBar1"));
    // The speed is centred on 0: arrow keys move it by 5, Page Up and Down by 10, and ticks every
    // 10 give eleven marks from -50 to 50.
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setSingleStep(5);
    sTrackBar1->setPageStep(10);
    sTrackBar1->setTickInterval(10);
    sTrackBar1->setTickPosition(QSlider::TicksBothSides);
    sTrackBar1->setMinimumWidth(170);

    SelLessonLabel = new QLabel(this);
    SelLessonLabel->setObjectName(QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setToolTip(QStringLiteral("点击选择学习课程"));
    SelLessonLabel->setFont(Fonts::chinese(15, true));
    SelLessonLabel->setMinimumWidth(180);
    // Installed so the label's mouse releases reach eventFilter below.
    SelLessonLabel->installEventFilter(this);
    // The callback emits the same signal as a left click, so both ways of choosing a lesson end in
    // one handler.
    FocusOrder::makePressable(SelLessonLabel, [this] { emit lessonLabelClicked(); });

    sGauge1 = new QProgressBar(this);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    // Shows the value as a percentage of the range, for example 30 of a maximum 60 reads 50%.
    sGauge1->setFormat(QStringLiteral("%p%"));
    sGauge1->setAlignment(Qt::AlignCenter);
    sGauge1->setFixedHeight(20);
    sGauge1->setMinimumWidth(180);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(14);

    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(16);
    boxes->setVerticalSpacing(8);
    boxes->addWidget(sCheckBox1, 0, 0);
    boxes->addWidget(sCheckBox2, 0, 1);
    boxes->addWidget(sCheckBox3, 1, 0);
    boxes->addWidget(sCheckBox4, 1, 1);
    row->addLayout(boxes);
    row->addWidget(bevel(this));

    auto *speed = new QVBoxLayout;
    speed->setSpacing(2);
    auto *speedCaption = caption(QStringLiteral("朗读速度"), this);
    speedCaption->setAlignment(Qt::AlignCenter);
    speed->addWidget(speedCaption);
    speed->addWidget(sTrackBar1);
    row->addLayout(speed);
    row->addWidget(bevel(this));

    auto *lesson = new QGridLayout;
    lesson->setHorizontalSpacing(8);
    lesson->setVerticalSpacing(8);
    lesson->addWidget(caption(QStringLiteral("学习课程:"), this), 0, 0);
    lesson->addWidget(SelLessonLabel, 0, 1);
    lesson->addWidget(caption(QStringLiteral("计    时:"), this), 1, 0);
    lesson->addWidget(sGauge1, 1, 1);
    lesson->setColumnStretch(1, 1);
    // Stretch 1 gives this group all spare width, and column 1 within it takes that width for the
    // label and gauge.
    row->addLayout(lesson, 1);

    // Each handler drops changes made by render(), so only the user's own actions are sent out.
    connect(sCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering)
            emit speakWordToggled(on);
    });
    connect(sCheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering)
            emit soundHintsToggled(on);
    });
    connect(sCheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering)
            emit showIconsToggled(on);
    });
    connect(sCheckBox4, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering)
            emit noTimeLimitToggled(on);
    });
    connect(sTrackBar1, &QSlider::valueChanged, this, [this](int position) {
        if (m_rendering)
            return;
        // The value appears 28 pixels above the slider's middle on every move, as the user drags.
        QToolTip::showText(sTrackBar1->mapToGlobal(QPoint(sTrackBar1->width() / 2, -28)),
                           QString::number(position), sTrackBar1);
        emit speedMoved(position);
    });
}

void GameTopBar::render(const GameBar &bar)
{
    // setChecked and setValue emit their change signals synchronously, so the flag must be up
    // before the first of them and down only after the last.
    m_rendering = true;
    sCheckBox1->setChecked(bar.speakWord);
    sCheckBox2->setChecked(bar.soundHints);
    // Enabling is set apart from checking: a disabled box still shows its checked state.
    sCheckBox2->setEnabled(bar.soundHintsEnabled);
    sCheckBox3->setChecked(bar.showIcons);
    sCheckBox3->setEnabled(bar.showIconsEnabled);
    sCheckBox4->setChecked(bar.noTimeLimit);
    sCheckBox4->setEnabled(bar.noTimeLimitEnabled);
    // Skipped while the handle is held, so a render during a drag does not pull it back under the
    // user's pointer.
    if (!sTrackBar1->isSliderDown())
        sTrackBar1->setValue(bar.speed);
    SelLessonLabel->setText(bar.lessonLabel);
    // A round time of 0 would turn the gauge into a busy indicator.
    sGauge1->setRange(0, std::max(bar.gaugeMax, 1));
    // Clamped into that same range: with gaugeMax 0 and gaugeValue 5 the range is 0 to 1 and the
    // gauge shows full; a negative value shows empty.
    sGauge1->setValue(std::clamp(bar.gaugeValue, 0, std::max(bar.gaugeMax, 1)));
    m_rendering = false;
}

bool GameTopBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the label counts; returning true consumes it.
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit lessonLabelClicked();
        return true;
    }
    // Every other event takes the base class's path.
    return QWidget::eventFilter(watched, event);
}
