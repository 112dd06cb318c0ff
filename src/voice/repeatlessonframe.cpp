/*
 * Builds and runs the widgets shared by the two lesson screens. buildTopBar makes two rows of
 * controls and wires them to the RepeatLesson handlers, and buildDisplay stacks the foreign,
 * phonetic and Chinese labels. showLesson and showItemTexts copy the lesson's state into the
 * widgets with their signals blocked, so nothing is written back. The event filter opens the
 * lesson menu on a left click of the lesson label and resizes the display panels through the
 * screen's panel-height function. A screen must call both builders before start or showLesson,
 * because these dereference the widgets that the builders create.
 */
#include "repeatlessonframe.h"

#include "base/appcontext.h"
#include "base/balloonhint.h"
#include "base/focusorder.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "host/lessonmenus.h"
#include "repeatlesson.h"
#include "voicestyle.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

using VoiceStyle::caption;

namespace {

// These are the pixel sizes of the foreign display label: 44 for words and 28 for sentences,
// chosen in showLesson.
constexpr int kWordPixels = 44;
constexpr int kSentencePixels = 28;

// The minimum of 1 means no count or gap can be set to zero.
QSpinBox *countEdit(int maximum, int width, QWidget *parent)
{
    auto *edit = new QSpinBox(parent);
    edit->setRange(1, maximum);
    edit->setFixedWidth(width);
    return edit;
}

// The label is centred and wraps its text; it is mouse-selectable only when `selectable` is set.
QLabel *displayLabel(const QString &name, bool selectable, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

RepeatLessonFrame::RepeatLessonFrame(ModuleKind kind, ModuleContext &context, RepeatLesson &lesson,
                                     int (*panelHeight)(int), QWidget *parent)
    : ModuleFrame(kind, context, parent)
    , m_lesson(lesson)
    , m_panelHeight(panelHeight)
{
}

QFrame *RepeatLessonFrame::buildTopBar(int countWidth, int maxGap, Counts &counts)
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("TopBar"));
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(10, 6, 10, 6);
    rows->setSpacing(6);

    m_firstRow = new QHBoxLayout;
    m_firstRow->setSpacing(8);
    m_firstRow->addWidget(caption(QStringLiteral("朗读速度"), bar));
    sTrackBar1 = new QSlider(Qt::Horizontal, bar);
    sTrackBar1->setObjectName(QStringLiteral("sTrackBar1"));
    // The range matches the −50 … 50 tempo that Speech::rateFor clamps to; speedChanged stores the
    // value as the context's tempo.
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setFixedWidth(150);
    sTrackBar1->setToolTip(QStringLiteral("朗读速度"));
    m_firstRow->addWidget(sTrackBar1);
    m_firstRow->addSpacing(16);
    m_firstRow->addWidget(caption(QStringLiteral("学习课程:"), bar));
    SelLessonLabel = new QLabel(bar);
    SelLessonLabel->setObjectName(QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setFont(Fonts::chinese(14, true));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setToolTip(QStringLiteral("选择学习课程"));
    // The label opens the lesson menu both on a left mouse release, caught in eventFilter, and
    // through FocusOrder's press action.
    SelLessonLabel->installEventFilter(this);
    FocusOrder::makePressable(SelLessonLabel, [this] { popUpLessonMenu(); });
    m_firstRow->addWidget(SelLessonLabel);
    m_firstRow->addStretch();
    m_firstRow->addWidget(caption(QStringLiteral("学习内容:"), bar));
    WordRadio = new QRadioButton(QStringLiteral("单词"), bar);
    WordRadio->setObjectName(QStringLiteral("WordRadio"));
    TextRadio = new QRadioButton(QStringLiteral("课文"), bar);
    TextRadio->setObjectName(QStringLiteral("TextRadio"));
    m_firstRow->addWidget(WordRadio);
    m_firstRow->addWidget(TextRadio);
    rows->addLayout(m_firstRow);

    m_secondRow = new QHBoxLayout;
    m_secondRow->setSpacing(8);
    ZvCountLabel = caption(QStringLiteral("外语发音次数:"), bar);
    m_secondRow->addWidget(ZvCountLabel);
    // The count boxes are handed back through `counts` and nothing here connects them; the screen
    // reads and wires them.
    counts.foreign = countEdit(99, countWidth, bar);
    m_secondRow->addWidget(counts.foreign);
    m_secondRow->addSpacing(10);
    m_secondRow->addWidget(caption(QStringLiteral("汉语发音次数:"), bar));
    counts.chinese = countEdit(99, countWidth, bar);
    m_secondRow->addWidget(counts.chinese);
    m_secondRow->addSpacing(10);
    m_secondRow->addWidget(caption(QStringLiteral("朗读间隔时间:"), bar));
    counts.gap = countEdit(maxGap, countWidth, bar);
    m_secondRow->addWidget(counts.gap);
    m_secondRow->addSpacing(10);
    ChineseCheck = new QCheckBox(QStringLiteral("汉语发音"), bar);
    m_secondRow->addWidget(ChineseCheck);
    rows->addLayout(m_secondRow);
    // RandomCheck is made on the bar but is not added to either row; a screen places it.
    RandomCheck = new QCheckBox(QStringLiteral("随机顺序"), bar);
    RandomCheck->setObjectName(QStringLiteral("RandomCheck"));

    connect(sTrackBar1, &QSlider::valueChanged, &m_lesson, &RepeatLesson::speedChanged);
    // Switching the radios toggles both of them, so acting only on `on` makes one call per switch.
    connect(WordRadio, &QRadioButton::toggled, &m_lesson, [this](bool on) {
        if (on)
            m_lesson.wordsChosen();
    });
    connect(TextRadio, &QRadioButton::toggled, &m_lesson, [this](bool on) {
        if (on)
            m_lesson.sentencesChosen();
    });
    connect(RandomCheck, &QCheckBox::clicked, &m_lesson, &RepeatLesson::randomOrderClicked);
    // The hint balloon is shown only when the context has a balloon helper.
    connect(&m_lesson, &RepeatLesson::lessonHint, this, [this] {
        if (m_ctx.balloons)
            m_ctx.balloons->showHint(SelLessonLabel, RepeatLesson::hintText());
    });
    return bar;
}

QFrame *RepeatLessonFrame::buildDisplay(QWidget *parent, bool selectable)
{
    // The display has three parts: the foreign panel on top, the phonetic label in the middle with
    // stretch 1, and the Chinese panel at the bottom. The two panels get fixed heights in
    // eventFilter, and the middle label takes whatever height is left.
    FD_Display = new QFrame(parent);
    FD_Display->setObjectName(QStringLiteral("FD_Display"));
    auto *column = new QVBoxLayout(FD_Display);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(0);

    FD_DispPanel = new QFrame(FD_Display);
    auto *top = new QVBoxLayout(FD_DispPanel);
    top->setContentsMargins(0, 8, 0, 0);
    FD_DispLabel = displayLabel(QStringLiteral("FD_DispLabel"), selectable, FD_DispPanel);
    // The foreign text sits at the bottom of its panel and the Chinese at the top of its panel, so
    // both stay close to the middle line.
    FD_DispLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    top->addWidget(FD_DispLabel);
    column->addWidget(FD_DispPanel);

    FD_RomanLabel = displayLabel(QStringLiteral("FD_RomanLabel"), selectable, FD_Display);
    FD_RomanLabel->setFont(Fonts::foreign(24));
    column->addWidget(FD_RomanLabel, 1);

    FD_ChinesePanel = new QFrame(FD_Display);
    auto *bottom = new QVBoxLayout(FD_ChinesePanel);
    bottom->setContentsMargins(0, 0, 0, 8);
    FD_ChineseLabel = displayLabel(QStringLiteral("FD_ChineseLabel"), selectable, FD_ChinesePanel);
    FD_ChineseLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FD_ChineseLabel->setFont(Fonts::chinese(24));
    bottom->addWidget(FD_ChineseLabel);
    column->addWidget(FD_ChinesePanel);

    // The filter watches the display's resizes to set the panel heights.
    FD_Display->installEventFilter(this);
    return FD_Display;
}

void RepeatLessonFrame::start()
{
    // The caption made in buildTopBar is replaced here, before the lesson starts.
    ZvCountLabel->setText(QStringLiteral("意语发音次数:"));
    applySkin();
    m_lesson.start();
}

void RepeatLessonFrame::release()
{
    // Any balloon is hidden before the lesson leaves.
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    m_lesson.leave();
}

std::optional<CurrentLesson> RepeatLessonFrame::currentLesson(BookKind kind) const
{
    return m_lesson.lesson(kind);
}

void RepeatLessonFrame::applyLesson(BookKind kind, const LessonSelection &selection)
{
    m_lesson.applyLesson(kind, selection);
}

void RepeatLessonFrame::showLesson()
{
    // With signals blocked, setting the radios, the check box and the slider does not call
    // wordsChosen, randomOrderClicked or speedChanged, which would write settings and reload.
    const QSignalBlocker b1(WordRadio), b2(TextRadio), b3(RandomCheck), b4(sTrackBar1);
    const bool words = m_lesson.content() == BookKind::Word;
    (words ? WordRadio : TextRadio)->setChecked(true);
    RandomCheck->setChecked(m_lesson.randomOrder());
    sTrackBar1->setValue(m_ctx.app.state.tempo);
    SelLessonLabel->setText(m_lesson.lessonLabel());
    // Words get 44 pixels and sentences 28; the second argument is true only for words.
    FD_DispLabel->setFont(Fonts::foreign(words ? kWordPixels : kSentencePixels, words));
    // Sentences have no phonetic transcription, so the middle label is hidden for them.
    FD_RomanLabel->setVisible(words);
}

void RepeatLessonFrame::showItemTexts()
{
    FD_DispLabel->setText(m_lesson.foreignText());
    FD_RomanLabel->setText(m_lesson.romanText());
    FD_ChineseLabel->setText(m_lesson.chineseText());
}

void RepeatLessonFrame::setLessonSheet(const QString &panels, const QString &more)
{
    const Skin &skin = Skin::instance();
    // In the sheet, %1 is the border colour, %2 the panel colour and %3 the accent colour darkened
    // by 130. `more` is appended before arg, so it can use %3 as well.
    const QString sheet = panels +
                          QStringLiteral(" { border: 1px solid %1; border-radius: 5px; background: %2; }"
                                         "QFrame#FD_Display { border: 1px solid %1; border-radius: 5px;"
                                         " background: white; }"
                                         "QLabel#SelLessonLabel { color: %3; text-decoration: underline; }"
                                         "QLabel#FD_DispLabel { color: %3; }"
                                         "QLabel#FD_RomanLabel { color: #6a5a2a; }") +
                          more;
    // VoiceStyle::sheet is prefixed after the formatting, so its text is not passed through arg.
    setStyleSheet(VoiceStyle::sheet() + sheet.arg(skin.borderColor().name(), skin.panelColor().name(),
                                                  skin.accentColor().darker(130).name()));
}

void RepeatLessonFrame::popUpLessonMenu()
{
    // The lesson stays while an MP3 is being made.
    if (m_lesson.isBusy())
        return;
    // Without lesson menus in the context, the click does nothing.
    LessonMenus *menus = m_ctx.lessonMenus;
    if (!menus)
        return;
    // The menu for the content being studied pops up at the mouse position.
    menus->menu(m_lesson.content())->popup(QCursor::pos());
}

bool RepeatLessonFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        popUpLessonMenu();
        // The left release is consumed so it goes no further.
        return true;
    }
    if (watched == FD_Display && event->type() == QEvent::Resize) {
        // The panel height comes from the screen's function of the display height, and the same
        // value is applied to both panels; the resize event is not consumed.
        const int height = m_panelHeight(FD_Display->height());
        FD_DispPanel->setFixedHeight(height);
        FD_ChinesePanel->setFixedHeight(height);
    }
    return ModuleFrame::eventFilter(watched, event);
}

void RepeatLessonFrame::resizeEvent(QResizeEvent *event)
{
    // Any balloon is hidden whenever the frame is resized.
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    ModuleFrame::resizeEvent(event);
}
