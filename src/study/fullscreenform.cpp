/*
 * Builds the full-screen window from black styled panels and forwards its input to the
 * FullScreenPresenter it owns. Buttons, menu actions, keys and double-clicks call the presenter.
 * The presenter's changed signal runs render(), which copies the View into the labels and menu and
 * shows or hides the window, so visibility follows View::showing rather than direct show() or
 * hide() calls. layoutAreas() recomputes the geometry on every resize, and showFor() sizes the
 * window to the primary screen before asking the presenter to show.
 */
#include "fullscreenform.h"

#include "base/fonts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

namespace {

// Fixed heights in pixels for the lesson strip at the top and the control strip at the bottom; the
// two text areas share what is left.
constexpr int kLessonStrip = 36;
constexpr int kControlStrip = 85;
// The centred box holding "<", play, ">" and the position. Its 83 pixels fit the 85-pixel control
// strip with one pixel above.
constexpr int kGroupWidth = 280;
constexpr int kGroupHeight = 83;
constexpr int kMargin = 20;
const QString kLessonMenuCaption = QStringLiteral("选择课程");

// WA_StyledBackground lets the style sheet paint a plain QWidget's background, and the object name
// selects the black rule.
QWidget *panel(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

QToolButton *stepButton(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("StepButton"));
    b->setText(text);
    b->setToolTip(hint);
    b->setFont(Fonts::chinese(73, true));
    // No focus, so Enter, the arrows and Space reach the window's keyPressEvent instead of
    // pressing the button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TFullScreenForm::TFullScreenForm(ShellState &state, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_logic(state)
{
    setObjectName(QStringLiteral("FullScreenForm"));
    setWindowTitle(QStringLiteral("浏览记忆全屏"));
    setAttribute(Qt::WA_StyledBackground);
    // This window does not count when the application decides whether to quit on its last window
    // closing.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The window needs focus to receive the keys handled in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral(
        "QWidget#FullScreenForm, QWidget#LessonPanel, QWidget#DispPanel, QWidget#ChinesePanel,"
        " QWidget#ControlPanel, QWidget#ButtonGroup { background: black; }"
        " QLabel { color: white; background: transparent; }"
        " QToolButton#StepButton, QToolButton#PlayButton { color: white; background: transparent;"
        " border: 1px solid transparent; border-radius: 8px; }"
        " QToolButton#StepButton:hover, QToolButton#PlayButton:hover { border-color: #3a3a3a;"
        " background: #161616; }"
        " QToolButton#StepButton:pressed, QToolButton#PlayButton:pressed { background: #262626; }"));

    LessonPanel = panel(this, "LessonPanel");
    LessonLabel = new QLabel(LessonPanel);
    LessonLabel->setObjectName(QStringLiteral("LessonLabel"));
    LessonLabel->setFont(Fonts::chinese(16));
    LessonLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    DispPanel = panel(this, "DispPanel");
    LL_DispLabel = new QLabel(DispPanel);
    LL_DispLabel->setObjectName(QStringLiteral("LL_DispLabel"));
    LL_DispLabel->setFont(Fonts::foreign(37));
    LL_DispLabel->setWordWrap(true);
    LL_DispLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ChinesePanel = panel(this, "ChinesePanel");
    LL_ChineseLabel = new QLabel(ChinesePanel);
    LL_ChineseLabel->setObjectName(QStringLiteral("LL_ChineseLabel"));
    LL_ChineseLabel->setFont(Fonts::chinese(37));
    LL_ChineseLabel->setWordWrap(true);
    LL_ChineseLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ControlPanel = panel(this, "ControlPanel");
    ButtonGroup = panel(ControlPanel, "ButtonGroup");
    ButtonGroup->resize(kGroupWidth, kGroupHeight);
    sSpeedButton2 = stepButton(ButtonGroup, QStringLiteral("<"), QStringLiteral("上一个"));
    // In the 280-wide group, "<" sits at x 0 and ">" at x 201 (280 − 79), each 79 pixels square.
    sSpeedButton2->setGeometry(0, 2, 79, 79);
    sSpeedButton3 = stepButton(ButtonGroup, QStringLiteral(">"), QStringLiteral("下一个"));
    sSpeedButton3->setGeometry(kGroupWidth - 79, 2, 79, 79);
    sSpeedButton1 = new QToolButton(ButtonGroup);
    sSpeedButton1->setObjectName(QStringLiteral("PlayButton"));
    sSpeedButton1->setIcon(QIcon(QStringLiteral(":/icons/fullscreen_play.svg")));
    sSpeedButton1->setIconSize(QSize(36, 36));
    sSpeedButton1->setToolTip(QStringLiteral("发音"));
    sSpeedButton1->setFocusPolicy(Qt::NoFocus);
    sSpeedButton1->setCursor(Qt::PointingHandCursor);
    // Play is centred: (280 − 44) / 2 = 118.
    sSpeedButton1->setGeometry((kGroupWidth - 44) / 2, 6, 44, 44);
    LL_JLabel = new QLabel(ButtonGroup);
    LL_JLabel->setObjectName(QStringLiteral("LL_JLabel"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(19);
    LL_JLabel->setFont(arial);
    LL_JLabel->setAlignment(Qt::AlignCenter);
    // The position fills the gap between the step buttons, under the play button: x 79, width 280
    // − 158 = 122.
    LL_JLabel->setGeometry(79, 52, kGroupWidth - 2 * 79, 26);

    PopupMenu_FullScreen = new QMenu(this);
    PopupMenu_FullScreen->setObjectName(QStringLiteral("PopupMenu_FullScreen"));
    FullScreen_Menu_AutoPlay = PopupMenu_FullScreen->addAction(QStringLiteral("自动播放"));
    FullScreen_Menu_AutoPlay->setObjectName(QStringLiteral("FullScreen_Menu_AutoPlay"));
    FullScreen_Menu_Stop = PopupMenu_FullScreen->addAction(QStringLiteral("停止播放"));
    FullScreen_Menu_Stop->setObjectName(QStringLiteral("FullScreen_Menu_Stop"));
    // setLessonMenu() inserts the lesson menu at index 3, between these two separators, giving
    // auto-play, stop, separator, lesson menu, separator, ESC.
    PopupMenu_FullScreen->addSeparator();
    PopupMenu_FullScreen->addSeparator();
    FullScreen_Menu_ESC = PopupMenu_FullScreen->addAction(QStringLiteral("返回(ESC)"));
    FullScreen_Menu_ESC->setObjectName(QStringLiteral("FullScreen_Menu_ESC"));

    // The skin gives disabled text the colour of enabled text; a greyed-out item must look so.
    QPalette pal = PopupMenu_FullScreen->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(160, 160, 160));
    PopupMenu_FullScreen->setPalette(pal);

    // Each control calls the presenter; only changed() comes back, and it redraws the window.
    connect(FullScreen_Menu_AutoPlay, &QAction::triggered, &m_logic, &FullScreenPresenter::menuAutoPlay);
    connect(FullScreen_Menu_Stop, &QAction::triggered, &m_logic, &FullScreenPresenter::menuStop);
    connect(FullScreen_Menu_ESC, &QAction::triggered, &m_logic, &FullScreenPresenter::menuEsc);
    connect(sSpeedButton1, &QToolButton::clicked, &m_logic, &FullScreenPresenter::pressPlay);
    connect(sSpeedButton2, &QToolButton::clicked, &m_logic, &FullScreenPresenter::pressPrevious);
    connect(sSpeedButton3, &QToolButton::clicked, &m_logic, &FullScreenPresenter::pressNext);
    connect(&m_logic, &FullScreenPresenter::changed, this, &TFullScreenForm::render);

    // A double-click closes on the black areas, not on the lesson name, the buttons or the
    // position.
    for (QWidget *w :
         std::initializer_list<QWidget *>{LessonPanel, LessonLabel, DispPanel, LL_DispLabel, ChinesePanel,
                                          LL_ChineseLabel, ControlPanel, ButtonGroup, LL_JLabel})
        w->installEventFilter(this);

    // A starting size until showFor() covers the screen. render() syncs the labels and menu with
    // the initial View, which is not showing.
    resize(1024, 768);
    render();
}

void TFullScreenForm::showFor(PresenterSource *source)
{
    // Without a primary screen, the window keeps its current size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    m_logic.show(source);
}

void TFullScreenForm::setLessonMenu(QMenu *menu)
{
    const QList<QAction *> actions = PopupMenu_FullScreen->actions();
    // A lesson menu set earlier sits at index 3 and is recognised by its caption. With none set,
    // index 3 is the second separator and stays.
    if (actions.size() > 3 && actions[3]->text() == kLessonMenuCaption)
        PopupMenu_FullScreen->removeAction(actions[3]);
    if (!menu)
        return;
    menu->setTitle(kLessonMenuCaption);
    menu->menuAction()->setObjectName(QStringLiteral("SelectLesson"));
    // After the removal above, index 3 is the second separator, so the menu lands between the two
    // separators.
    PopupMenu_FullScreen->insertMenu(PopupMenu_FullScreen->actions().value(3), menu);
}

void TFullScreenForm::render()
{
    const FullScreenPresenter::View &v = m_logic.view();
    LessonLabel->setText(v.lesson);
    LL_DispLabel->setText(v.foreign);
    LL_ChineseLabel->setText(v.chinese);
    LL_JLabel->setText(v.position);
    FullScreen_Menu_AutoPlay->setEnabled(v.autoPlayEnabled);
    FullScreen_Menu_Stop->setEnabled(v.stopEnabled);
    // Showing raises and activates the window and takes focus so keys reach it at once; hiding
    // also closes an open pop-up menu.
    if (v.showing && !isVisible()) {
        show();
        raise();
        activateWindow();
        setFocus();
    } else if (!v.showing && isVisible()) {
        PopupMenu_FullScreen->hide();
        hide();
    }
}

void TFullScreenForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutAreas();
}

void TFullScreenForm::layoutAreas()
{
    const int w = width();
    const int h = height();
    // For the 1024×768 starting size: disp = round(732 × 0.5) = 366, Chinese = 768 − 36 − 366 − 85
    // = 281, and the control strip starts at y 683.
    const int dispHeight = qRound((h - kLessonStrip) * 0.5);
    // qMax keeps the heights from going negative on a window shorter than the strips.
    const int chineseHeight = qMax(0, h - kLessonStrip - dispHeight - kControlStrip);
    LessonPanel->setGeometry(0, 0, w, kLessonStrip);
    LessonLabel->setGeometry(0, 0, qMax(0, w - kMargin), kLessonStrip);
    DispPanel->setGeometry(0, kLessonStrip, w, dispHeight);
    LL_DispLabel->setGeometry(kMargin, 0, qMax(0, w - 2 * kMargin), dispHeight);
    ChinesePanel->setGeometry(0, kLessonStrip + dispHeight, w, chineseHeight);
    LL_ChineseLabel->setGeometry(kMargin, 0, qMax(0, w - 2 * kMargin), chineseHeight);
    ControlPanel->setGeometry(0, h - kControlStrip, w, kControlStrip);
    // Centred: round((1024 − 280) / 2) = 372 across and 1 down.
    ButtonGroup->move(qRound((w - kGroupWidth) / 2.0), (kControlStrip - kGroupHeight) / 2);
}

void TFullScreenForm::keyPressEvent(QKeyEvent *event)
{
    bool taken = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        taken = m_logic.key(FullScreenPresenter::Key::Enter);
        break;
    case Qt::Key_Right:
        taken = m_logic.key(FullScreenPresenter::Key::Right);
        break;
    case Qt::Key_Left:
        taken = m_logic.key(FullScreenPresenter::Key::Left);
        break;
    case Qt::Key_Space:
        taken = m_logic.key(FullScreenPresenter::Key::Space);
        break;
    case Qt::Key_Escape:
        taken = m_logic.key(FullScreenPresenter::Key::Escape);
        break;
    default:
        break;
    }
    // Keys the presenter does not take, and every key while it is hidden, go on to QWidget.
    if (!taken)
        QWidget::keyPressEvent(event);
}

void TFullScreenForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu_FullScreen->popup(event->globalPos());
}

void TFullScreenForm::mouseDoubleClickEvent(QMouseEvent *)
{
    // A double-click on the window itself closes it; double-clicks on its children arrive through
    // eventFilter.
    m_logic.close();
}

bool TFullScreenForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Double-clicks on the lesson name and the position are swallowed without closing. The
        // buttons are not filtered, so they keep their own handling.
        if (watched != LessonLabel && watched != LL_JLabel)
            m_logic.close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
