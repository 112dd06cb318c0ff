#include "picturepuzzleframe.h"

#include "base/balloonhint.h"
#include "base/focusorder.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "gametopbar.h"
#include "host/lessonmenus.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 5;
constexpr int kRowsOnBoard = 6;
constexpr int kIconHeight = 32;

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

PuzzleBoard::PuzzleBoard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image_Back"));
}

void PuzzleBoard::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QRect PuzzleBoard::cell(int tile) const
{
    const int row = (tile - 1) / kColumns;
    const int column = (tile - 1) % kColumns;
    const int left = qRound(width() * column / double(kColumns));
    const int right = qRound(width() * (column + 1) / double(kColumns));
    const int top = qRound(height() * row / double(kRowsOnBoard));
    const int bottom = qRound(height() * (row + 1) / double(kRowsOnBoard));
    return QRect(left, top, right - left, bottom - top);
}

void PuzzleBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

void PuzzleBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (int n = 1; n <= PicturePuzzle::kTiles; ++n)
        if (QFrame *tile = tiles[std::size_t(n - 1)])
            tile->setGeometry(cell(n).adjusted(1, 1, -1, -1));
}

TGameFrame1::TGameFrame1(ModuleContext &context, QWidget *parent)
    : ModuleFrame(ModuleKind::PicturePuzzle, context, parent)
    , m_logic(new PicturePuzzle(context.app, this))
{
    setObjectName(frameName());
    setAttribute(Qt::WA_StyledBackground);
    setFont(Fonts::chinese(14));

    TopBar = new GameTopBar(this);
    Image_Back = new PuzzleBoard(this);

    for (int n = 1; n <= PicturePuzzle::kTiles; ++n) {
        const std::size_t i = std::size_t(n - 1);
        auto *tile = new QFrame(Image_Back);
        tile->setObjectName(QStringLiteral("sPanel") + two(n));
        tile->setProperty("tile", true);
        tile->setCursor(Qt::PointingHandCursor);
        auto *icon = new QLabel(tile);
        icon->setObjectName(QStringLiteral("Image_") + two(n));
        icon->setAlignment(Qt::AlignCenter);
        icon->setFixedHeight(kIconHeight);
        auto *text = new QLabel(tile);
        text->setObjectName(QStringLiteral("LabText_") + two(n));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(0);
        column->addWidget(icon);
        column->addWidget(text, 1);
        for (QWidget *w :
             {static_cast<QWidget *>(tile), static_cast<QWidget *>(icon), static_cast<QWidget *>(text)})
            w->installEventFilter(this);
        // Without a mouse: Tab to a tile, Space or Enter turns it like a click.
        FocusOrder::makePressable(tile, [this, n] { m_logic->clickTile(n); });
        sPanel[i] = tile;
        Image[i] = icon;
        LabText[i] = text;
        Image_Back->tiles[i] = tile;
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(TopBar);
    layout->addWidget(Image_Back, 1);

    connect(TopBar, &GameTopBar::speakWordToggled, m_logic, &WordGame::setSpeakWord);
    connect(TopBar, &GameTopBar::soundHintsToggled, m_logic, &WordGame::setSoundHints);
    connect(TopBar, &GameTopBar::showIconsToggled, m_logic, &WordGame::setShowIcons);
    connect(TopBar, &GameTopBar::noTimeLimitToggled, m_logic, &WordGame::setNoTimeLimit);
    connect(TopBar, &GameTopBar::speedMoved, m_logic, &WordGame::setSpeed);
    connect(TopBar, &GameTopBar::lessonLabelClicked, this, &TGameFrame1::showLessonMenu);
    connect(m_logic, &WordGame::changed, this, &TGameFrame1::render);
    connect(m_logic, &WordGame::lessonHintRequested, this, &TGameFrame1::showLessonHint);

    applySkin();
    render();
}

TGameFrame1::~TGameFrame1() = default;

void TGameFrame1::start()
{
    m_logic->start();
}

void TGameFrame1::release()
{
    m_logic->release();
}

std::optional<CurrentLesson> TGameFrame1::currentLesson(BookKind kind) const
{
    if (kind != BookKind::Word)
        return std::nullopt;
    return m_logic->currentLesson();
}

void TGameFrame1::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (kind == BookKind::Word)
        m_logic->applyLesson(selection);
}

QPixmap TGameFrame1::iconPixmap(int record)
{
    if (record <= 0)
        return {};
    auto it = m_iconCache.constFind(record);
    if (it != m_iconCache.constEnd())
        return *it;
    QPixmap pixmap;
    pixmap.loadFromData(m_logic->icon(record));
    if (!pixmap.isNull())
        pixmap = pixmap.scaled(kIconHeight, kIconHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_iconCache.insert(record, pixmap);
    return pixmap;
}

void TGameFrame1::render()
{
    TopBar->render(m_logic->bar());
    const PicturePuzzle::View &view = m_logic->view();

    if (view.picture != m_shownPicture) {
        m_shownPicture = view.picture;
        QPixmap picture;
        picture.loadFromData(m_logic->picture(), "JPEG");
        Image_Back->setPicture(picture);
    }

    for (int n = 1; n <= PicturePuzzle::kTiles; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const PicturePuzzle::Tile &tile = view.tiles[i];
        QLabel *text = LabText[i];
        text->setText(tile.text);
        text->setFont(tile.word ? Fonts::foreign(16, tile.bold) : Fonts::chinese(16, tile.bold));
        const char *colour = tile.colour == PicturePuzzle::Colour::Red    ? "#d0141b"
                             : tile.colour == PicturePuzzle::Colour::Blue ? "#1646c8"
                                                                          : "#000000";
        const QString style = QStringLiteral("color: %1;").arg(QLatin1String(colour));
        if (text->styleSheet() != style)
            text->setStyleSheet(style);
        Image[i]->setPixmap(iconPixmap(tile.icon));
        Image[i]->setVisible(view.iconsVisible);
        if (sPanel[i]->property("selected").toBool() != tile.bold) {
            sPanel[i]->setProperty("selected", tile.bold);
            repolish(sPanel[i]);
        }
        sPanel[i]->setVisible(tile.visible);
    }
}

void TGameFrame1::applySkin()
{
    const Skin &skin = Skin::instance();
    const QString window = skin.windowColor().name();
    const QString panel = skin.panelColor().name();
    const QString border = skin.borderColor().name();
    const QString accent = skin.accentColor().name();
    const QString accentDark = skin.accentColor().darker(135).name();
    const QString accentPale = skin.accentColor().lighter(185).name();
    const QString text = skin.textColor().name();
    setStyleSheet(QStringLiteral(R"(
QWidget#GameFrame1 { background: %1; }
QWidget#GameTopBar { background: %2; border: 1px solid %3; border-radius: 6px; }
QLabel#GameCaption { color: %7; }
QCheckBox:disabled { color: #a0a7ae; }
QLabel#SelLessonLabel { color: %5; text-decoration: underline; }
QProgressBar#sGauge1 { border: 1px solid %3; border-radius: 4px; background: #ffffff; color: %7; }
QProgressBar#sGauge1::chunk { border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %6, stop:1 %4); }
QWidget#Image_Back { background: %2; border: 1px solid %3; }
QFrame[tile="true"] { border: 1px solid %3; border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %6); }
QFrame[tile="true"]:hover { border-color: %4; }
QFrame[tile="true"][selected="true"] { border: 2px solid #e08a00;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffdf2, stop:1 #ffe9b0); }
)")
                      .arg(window, panel, border, accent, accentDark, accentPale, text));
    for (QFrame *tile : sPanel)
        repolish(tile);
}

bool TGameFrame1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int n = 1; n <= PicturePuzzle::kTiles; ++n) {
            const std::size_t i = std::size_t(n - 1);
            if (watched == sPanel[i] || watched == Image[i] || watched == LabText[i]) {
                m_logic->clickTile(n);
                return true;
            }
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

void TGameFrame1::showLessonMenu()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->WordLibSelect_Menu()->popup(QCursor::pos());
}

void TGameFrame1::showLessonHint()
{
    if (m_ctx.balloons && TopBar->SelLessonLabel->isVisible())
        m_ctx.balloons->showHint(TopBar->SelLessonLabel, QStringLiteral("点击这里，选择学习课程！"));
}

void TGameFrame1::resizeEvent(QResizeEvent *event)
{
    ModuleFrame::resizeEvent(event);
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
}
