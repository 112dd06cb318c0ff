/*
 * Base widget for the word game screens. It owns the WordGame as a child, places the shared top
 * bar above a screen's board and wires the bar's boxes, slider and lesson label to the game. Each
 * changed signal from the game runs render, which shows the bar and then calls the screen's
 * renderBoard. addCell registers a cell's panel, icon and text in m_cellOf. The event filter then
 * turns a left-button release on any of them into clickCell with the cell's number. A screen must
 * call buildFrame once its board exists.
 */
#include "wordgameframe.h"

#include "base/balloonhint.h"
#include "base/fittedlabel.h"
#include "base/focusorder.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "gametopbar.h"
#include "host/lessonmenus.h"
#include "wordgame.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Zero-pads to two digits: 7 gives "07" and 14 gives "14". Numbers of 100 or more keep three
// digits.
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

WordGameFrame::WordGameFrame(ModuleKind kind, ModuleContext &context, WordGame *game, QWidget *parent)
    : ModuleFrame(kind, context, parent)
    , m_game(game)
{
    // As the frame's child, the game is deleted with the frame.
    m_game->setParent(this);
    setObjectName(frameName());
    setAttribute(Qt::WA_StyledBackground);
    setFont(Fonts::chinese(14));
    TopBar = new GameTopBar(this);
}

WordGameFrame::~WordGameFrame() = default;

void WordGameFrame::buildFrame(QWidget *board)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(TopBar);
    layout->addWidget(board, 1);

    // The bar's signals go straight to the game's setters. Each setter's changed signal then comes
    // back through render, which keeps the bar in step.
    connect(TopBar, &GameTopBar::speakWordToggled, m_game, &WordGame::setSpeakWord);
    connect(TopBar, &GameTopBar::soundHintsToggled, m_game, &WordGame::setSoundHints);
    connect(TopBar, &GameTopBar::showIconsToggled, m_game, &WordGame::setShowIcons);
    connect(TopBar, &GameTopBar::noTimeLimitToggled, m_game, &WordGame::setNoTimeLimit);
    connect(TopBar, &GameTopBar::speedMoved, m_game, &WordGame::setSpeed);
    connect(TopBar, &GameTopBar::lessonLabelClicked, this, &WordGameFrame::showLessonMenu);
    connect(m_game, &WordGame::changed, this, &WordGameFrame::render);
    connect(m_game, &WordGame::lessonHintRequested, this, &WordGameFrame::showLessonHint);

    // applySkin, defined by the screen, sets the style sheet before the first render shows the
    // game's state.
    applySkin();
    render();
}

WordGameFrame::Cell WordGameFrame::addCell(QWidget *parent, const QString &panelName, const char *kind, int n,
                                           QBoxLayout::Direction direction, const QMargins &margins,
                                           int spacing)
{
    Cell cell;
    cell.panel = new QFrame(parent);
    // With panelName "Select_sPanel" and n 3, the names are "Select_sPanel03", "Image_03" and
    // "LabText_03".
    cell.panel->setObjectName(panelName + two(n));
    // The dynamic property lets the screen's style rules match the cell, e.g. QFrame[row="true"].
    cell.panel->setProperty(kind, true);
    cell.panel->setCursor(Qt::PointingHandCursor);
    cell.icon = new QLabel(cell.panel);
    cell.icon->setObjectName(QStringLiteral("Image_") + two(n));
    cell.icon->setAlignment(Qt::AlignCenter);
    // A learner's long word or meaning is fitted to its cell (two lines at most, then "…" with
    // the whole in the tooltip) rather than cut at the cell's edges.
    cell.text = fittedLabel(cell.panel, parent->font(), Qt::AlignCenter, 2);
    cell.text->setObjectName(QStringLiteral("LabText_") + two(n));
    auto *box = new QBoxLayout(direction, cell.panel);
    box->setContentsMargins(margins);
    box->setSpacing(spacing);
    box->addWidget(cell.icon);
    box->addWidget(cell.text, 1);
    // All three widgets map to n. A release on the icon or the text then counts as a click on the
    // cell.
    for (QWidget *w : {static_cast<QWidget *>(cell.panel), static_cast<QWidget *>(cell.icon),
                       static_cast<QWidget *>(cell.text)}) {
        w->installEventFilter(this);
        m_cellOf.insert(w, n);
    }
    // Without a mouse: Tab to a cell, Space or Enter picks it like a click.
    FocusOrder::makePressable(cell.panel, [this, n] { clickCell(n); });
    return cell;
}

void WordGameFrame::start()
{
    m_game->start();
}

void WordGameFrame::release()
{
    m_game->release();
}

std::optional<CurrentLesson> WordGameFrame::currentLesson(BookKind kind) const
{
    // Only the word book has a lesson here. Other kinds give no value, and applyLesson ignores
    // them.
    if (kind != BookKind::Word)
        return std::nullopt;
    return m_game->currentLesson();
}

void WordGameFrame::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (kind == BookKind::Word)
        m_game->applyLesson(selection);
}

QPixmap WordGameFrame::iconPixmap(int record)
{
    // Record 0 means no icon. It gives a null pixmap without a lookup or a cache entry.
    if (record <= 0)
        return {};
    auto it = m_iconCache.constFind(record);
    if (it != m_iconCache.constEnd())
        return *it;
    QPixmap pixmap;
    // An empty or undecodable array leaves the pixmap null. The null result is still cached, so
    // the same record is not decoded again.
    pixmap.loadFromData(m_game->icon(record));
    if (!pixmap.isNull())
        pixmap = pixmap.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_iconCache.insert(record, pixmap);
    return pixmap;
}

void WordGameFrame::render()
{
    TopBar->render(m_game->bar());
    renderBoard();
}

void WordGameFrame::applySkinRules(const QString &ownRules)
{
    const Skin &skin = Skin::instance();
    const QString window = skin.windowColor().name();
    const QString panel = skin.panelColor().name();
    const QString border = skin.borderColor().name();
    const QString accent = skin.accentColor().name();
    // QColor::darker(135) divides the colour's value by 1.35; lighter(185) multiplies it by 1.85.
    const QString accentDark = skin.accentColor().darker(135).name();
    const QString accentPale = skin.accentColor().lighter(185).name();
    const QString text = skin.textColor().name();
    // The first rule is keyed to this frame's object name, so the window background applies to the
    // frame itself. One arg() call fills %1 … %7 in both the common and the screen's own rules.
    const QString common = QStringLiteral("\nQWidget#") + frameName() + QStringLiteral(R"( { background: %1; }
QWidget#GameTopBar { background: %2; border: 1px solid %3; border-radius: 6px; }
QLabel#GameCaption { color: %7; }
QCheckBox:disabled { color: #a0a7ae; }
QLabel#SelLessonLabel { color: %5; text-decoration: underline; }
QProgressBar#sGauge1 { border: 1px solid %3; border-radius: 4px; background: #ffffff; color: %7; }
QProgressBar#sGauge1::chunk { border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %6, stop:1 %4); }
)");
    setStyleSheet(
        QString(common + ownRules).arg(window, panel, border, accent, accentDark, accentPale, text));
}

bool WordGameFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release counts; presses and other buttons pass on to the base.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // value() returns 0 for an object that is not a cell, so n > 0 marks one. Returning true
        // consumes the release.
        const int n = m_cellOf.value(watched);
        if (n > 0) {
            clickCell(n);
            return true;
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

void WordGameFrame::showLessonMenu()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->WordLibSelect_Menu()->popup(QCursor::pos());
}

void WordGameFrame::showLessonHint()
{
    // The hint is skipped while the lesson label is hidden.
    if (m_ctx.balloons && TopBar->SelLessonLabel->isVisible())
        m_ctx.balloons->showHint(TopBar->SelLessonLabel, QStringLiteral("点击这里，选择学习课程！"));
}

void WordGameFrame::resizeEvent(QResizeEvent *event)
{
    ModuleFrame::resizeEvent(event);
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
}
