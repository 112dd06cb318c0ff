/*
 * Lays out the mini word window as a frameless, always-on-top strip and connects it to its
 * MiniWord. The logic's changed signal repaints the two labels, the pop-up menu's items call the
 * logic's menu methods, and each built lesson tree becomes a sub-menu of the pop-up menu. A show
 * by the program starts the logic, and closing the window stops it and drops the lesson menu. An
 * event filter on the panel and its labels turns presses on the grip into dragging and presses
 * elsewhere into opening the pop-up menu.
 */
#include "miniwordform.h"

#include "base/appcontext.h"
#include "base/balloonhint.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "host/lessonmenus.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kPanelHeight = 68;
constexpr int kWindowWidth = 460;
constexpr int kGripWidth = 18;
const QString kLessonMenuCaption = QStringLiteral("选择课程");

// The skin gives disabled text the colour of enabled text; a greyed-out item must look so.
void greyDisabledItems(QMenu *menu)
{
    QPalette pal = menu->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(160, 160, 160));
    menu->setPalette(pal);
}

} // namespace

TMiniForm::TMiniForm(AppContext &context, Balloons *balloons, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_ctx(context)
    , m_balloons(balloons)
    , m_logic(new MiniWord(context, this))
{
    setObjectName(QStringLiteral("MiniForm"));
    setWindowTitle(QStringLiteral("迷你窗口"));
    // Closing this window does not quit the program, even when it is the last one shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("MiniPanel"));
    Panel->setFixedHeight(kPanelHeight);
    outer->addWidget(Panel);

    auto *row = new QHBoxLayout(Panel);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(8);
    GripLabel = new QLabel(QStringLiteral("+"), Panel);
    GripLabel->setObjectName(QStringLiteral("MiniGrip"));
    GripLabel->setFixedWidth(kGripWidth);
    GripLabel->setAlignment(Qt::AlignCenter);
    GripLabel->setFont(Fonts::chinese(16, true));
    GripLabel->setCursor(Qt::SizeAllCursor);
    GripLabel->setToolTip(QStringLiteral("按住拖动"));
    row->addWidget(GripLabel);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 4, 0, 5);
    texts->setSpacing(0);
    WordLabel = new QLabel(Panel);
    WordLabel->setObjectName(QStringLiteral("MiniWordLabel"));
    WordLabel->setFont(Fonts::foreign(26, true));
    MeaningLabel = new QLabel(Panel);
    MeaningLabel->setObjectName(QStringLiteral("MiniMeaningLabel"));
    MeaningLabel->setFont(Fonts::chinese(16));
    texts->addWidget(WordLabel, 3);
    texts->addWidget(MeaningLabel, 2);
    row->addLayout(texts, 1);
    // Each of these widgets sends its events through eventFilter(), where the presses are read.
    for (QWidget *w : {static_cast<QWidget *>(Panel), static_cast<QWidget *>(GripLabel),
                       static_cast<QWidget *>(WordLabel), static_cast<QWidget *>(MeaningLabel)})
        w->installEventFilter(this);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("MiniPopupMenu"));
    AutoPlayItem = PopupMenu->addAction(QStringLiteral("自动播放"));
    StopItem = PopupMenu->addAction(QStringLiteral("停止播放"));
    // The two separators sit at indexes 2 and 3; installLessonMenu() inserts the lesson menu
    // before the second, at index 3, and removeLessonMenu() looks for it there.
    PopupMenu->addSeparator();
    PopupMenu->addSeparator();
    RandomOrderItem = PopupMenu->addAction(QStringLiteral("随机顺序"));
    SpeakChineseItem = PopupMenu->addAction(QStringLiteral("汉语发音"));
    MuteItem = PopupMenu->addAction(QStringLiteral("关闭发音"));
    for (QAction *a : {RandomOrderItem, SpeakChineseItem, MuteItem})
        a->setCheckable(true);
    CountMenu = PopupMenu->addMenu(QStringLiteral("发音次数"));
    IncreaseCountItem = CountMenu->addAction(QStringLiteral("增加一次"));
    DecreaseCountItem = CountMenu->addAction(QStringLiteral("减少一次"));
    CountMenu->addSeparator();
    CountDisplayItem = CountMenu->addAction(QStringLiteral("发音次数[1]"));
    IntervalMenu = PopupMenu->addMenu(QStringLiteral("间隔时间"));
    IncreaseIntervalItem = IntervalMenu->addAction(QStringLiteral("增加一秒"));
    DecreaseIntervalItem = IntervalMenu->addAction(QStringLiteral("减少一秒"));
    IntervalMenu->addSeparator();
    IntervalDisplayItem = IntervalMenu->addAction(QStringLiteral("间隔时间[1]"));
    PopupMenu->addSeparator();
    ReturnItem = PopupMenu->addAction(QStringLiteral("返    回"));

    for (QMenu *menu : {PopupMenu, CountMenu, IntervalMenu})
        greyDisabledItems(menu);

    connect(AutoPlayItem, &QAction::triggered, m_logic, &MiniWord::menuAutoPlay);
    connect(StopItem, &QAction::triggered, m_logic, &MiniWord::menuStop);
    connect(RandomOrderItem, &QAction::triggered, m_logic, &MiniWord::menuRandomOrder);
    connect(SpeakChineseItem, &QAction::triggered, m_logic, &MiniWord::menuSpeakChinese);
    connect(MuteItem, &QAction::triggered, m_logic, &MiniWord::menuMute);
    connect(IncreaseCountItem, &QAction::triggered, m_logic, &MiniWord::increaseCount);
    connect(DecreaseCountItem, &QAction::triggered, m_logic, &MiniWord::decreaseCount);
    connect(IncreaseIntervalItem, &QAction::triggered, m_logic, &MiniWord::increaseInterval);
    connect(DecreaseIntervalItem, &QAction::triggered, m_logic, &MiniWord::decreaseInterval);
    connect(ReturnItem, &QAction::triggered, this, &QWidget::close);
    // The menu is refreshed whenever any of the three menus opens, so captions and enabled states
    // show what the count and interval items just wrote.
    connect(PopupMenu, &QMenu::aboutToShow, this, &TMiniForm::updateMenu);
    connect(CountMenu, &QMenu::aboutToShow, this, &TMiniForm::updateMenu);
    connect(IntervalMenu, &QMenu::aboutToShow, this, &TMiniForm::updateMenu);

    connect(m_logic, &MiniWord::changed, this, &TMiniForm::render);
    connect(m_logic, &MiniWord::lessonMenuBuilt, this, &TMiniForm::installLessonMenu);
    connect(m_logic, &MiniWord::hintRequested, this, &TMiniForm::showHint);
    connect(&Skin::instance(), &Skin::changed, this, &TMiniForm::applySkin);

    setFixedSize(kWindowWidth, kPanelHeight);
    applySkin();
    // This sets the menu and labels before any menu opens or the logic signals.
    updateMenu();
    render();
}

TMiniForm::~TMiniForm()
{
    // This finishes the worker and delivers any pending tree while the form still exists; the
    // logic is its child and is deleted later.
    m_logic->waitForLessonMenu();
}

void TMiniForm::applySkin()
{
    const Skin &skin = Skin::instance();
    // darker(150) divides the accent's value by 1.5. The four shades fill %1 to %4: dark at the
    // gradient's bottom, mid at its top, grip behind the "+", and border around the panel and the
    // grip.
    const QString dark = skin.accentColor().darker(150).name();
    const QString mid = skin.accentColor().darker(115).name();
    const QString grip = skin.accentColor().darker(190).name();
    const QString border = skin.accentColor().darker(220).name();
    Panel->setStyleSheet(
        QStringLiteral(
            "QFrame#MiniPanel { border: 1px solid %4; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
            " stop:0 %2, stop:1 %1); }"
            " QLabel#MiniGrip { color: #dfe9f5; background: %3; border-right: 1px solid %4; }"
            " QLabel#MiniWordLabel { color: white; }"
            " QLabel#MiniMeaningLabel { color: #ffe7a8; }")
            .arg(dark, mid, grip, border));
}

void TMiniForm::present()
{
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The window is centred horizontally at the top of the primary screen: a 1920-wide screen
        // and a 460-wide window give x = left + 730.
        move(area.left() + qRound((area.width() - width()) / 2.0), area.top());
    }
    show();
    raise();
}

void TMiniForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore; only a show by the program
    // starts the logic, so a restore does not reload the lesson.
    if (!event->spontaneous())
        m_logic->show();
}

void TMiniForm::closeEvent(QCloseEvent *event)
{
    if (m_balloons)
        m_balloons->hideBalloon();
    m_logic->close();
    removeLessonMenu();
    // The close is always accepted; closed() lets the owner react.
    event->accept();
    emit closed();
}

void TMiniForm::render()
{
    const MiniWord::View &v = m_logic->view();
    // Example: a 460-wide panel leaves 460 - 18 - 24 = 418 pixels for text; the width never drops
    // below 40.
    const int textWidth = qMax(40, Panel->width() - kGripWidth - 24);
    WordLabel->setText(WordLabel->fontMetrics().elidedText(v.word, Qt::ElideRight, textWidth));
    MeaningLabel->setText(MeaningLabel->fontMetrics().elidedText(v.meaning, Qt::ElideRight, textWidth));
    // The whole text stays at hand when the window is too narrow for it.
    WordLabel->setToolTip(v.word);
    MeaningLabel->setToolTip(v.meaning);
}

void TMiniForm::updateMenu()
{
    const MiniWord::MenuState s = m_logic->menuState();
    AutoPlayItem->setEnabled(s.autoPlayEnabled);
    StopItem->setEnabled(s.stopEnabled);
    RandomOrderItem->setChecked(s.randomOrder);
    SpeakChineseItem->setChecked(s.speakChinese);
    MuteItem->setChecked(s.mute);
    CountDisplayItem->setText(s.countCaption);
    IntervalDisplayItem->setText(s.intervalCaption);
    DecreaseCountItem->setEnabled(s.decreaseCountEnabled);
    DecreaseIntervalItem->setEnabled(s.decreaseIntervalEnabled);
}

void TMiniForm::installLessonMenu(const QList<LessonMenuNode> &books)
{
    // The new menu is built before the old one is removed.
    auto *menu = new QMenu(kLessonMenuCaption, this);
    menu->setObjectName(QStringLiteral("MiniLessonMenu"));
    fillLessonMenu(menu, books, 3, this, [this](int level, int i, const QString &name) {
        m_logic->lessonMenuChoice(level, i, name);
    });
    // The old menu goes in both cases, so a tree delivered after a close leaves no menu behind.
    removeLessonMenu();
    // A closed window keeps no lesson menu; the next show builds one again.
    if (!m_logic->showing()) {
        menu->deleteLater();
        return;
    }
    LessonMenu = menu;
    // value(3) is the second separator, so the lesson menu lands between the two; with fewer
    // actions value() gives null and insertMenu() appends.
    PopupMenu->insertMenu(PopupMenu->actions().value(3), LessonMenu);
}

void TMiniForm::removeLessonMenu()
{
    const QList<QAction *> actions = PopupMenu->actions();
    // Only an action at index 3 with the lesson caption is removed, so the fixed items are never
    // taken out.
    if (actions.size() > 3 && actions[3]->text() == kLessonMenuCaption)
        PopupMenu->removeAction(actions[3]);
    if (LessonMenu) {
        // It may be the menu whose item was just clicked.
        LessonMenu->deleteLater();
        LessonMenu = nullptr;
    }
}

void TMiniForm::popupMenuAt(QPoint globalPos)
{
    // The hint balloon is hidden before the menu opens.
    if (m_balloons)
        m_balloons->hideBalloon();
    PopupMenu->popup(globalPos);
}

void TMiniForm::showHint()
{
    // There is no hint for a hidden window or without a balloon owner; the timer can fire after
    // the window was closed.
    if (!m_balloons || !isVisible())
        return;
    // The balloon points at 5/7 of the panel's width and 1/3 of its height: a 460 by 68 panel
    // gives (329, 23).
    const QPoint spot(qRound(Panel->width() * 5 / 7.0), qRound(Panel->height() / 3.0));
    m_balloons->showAt(Panel, spot, QStringLiteral("提示："), QStringLiteral("点击这里，有选择菜单！"),
                       Balloons::Placement::BelowRight);
}

bool TMiniForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouseEvent =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (watched == GripLabel && mouseEvent) {
        // The grip also sees paint, style and enter events; only mouse events are read as such.
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                // The platform moves the window where it can; otherwise it follows the mouse.
                m_dragging = !(windowHandle() && windowHandle()->startSystemMove());
                // Example: a press at (500, 40) on a window at (400, 0) keeps the offset (100,
                // 40); a move to (600, 50) then places the window at (500, 10).
                m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            if (mouse->button() == Qt::RightButton) {
                popupMenuAt(mouse->globalPosition().toPoint());
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
                move(mouse->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Any release ends a manual drag, whatever its button.
            m_dragging = false;
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Outside the grip, a left or right press on the panel or its labels opens the pop-up menu and
    // is consumed; other events pass on.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
            popupMenuAt(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
