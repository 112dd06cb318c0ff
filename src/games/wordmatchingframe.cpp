#include "wordmatchingframe.h"

#include "base/balloonhint.h"
#include "base/focusorder.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "gametopbar.h"
#include "host/lessonmenus.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kBevel = 5;
constexpr int kIconWidth = 42;
constexpr int kIconSize = 32;
// Rows 1 … 6 take 14.62 % of a column each, row 7 the remaining 12.28 %.
constexpr double kRowShare = 0.1462;

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

LineStrip::LineStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
}

void LineStrip::setLines(const QList<QPair<int, int>> &lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    update();
}

void LineStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x16, 0x46, 0xc8), 2));
    for (const auto &[left, right] : m_lines)
        painter.drawLine(QPointF(0, left), QPointF(width(), right));
}

TGameFrame2::TGameFrame2(ModuleContext &context, QWidget *parent)
    : ModuleFrame(ModuleKind::WordMatching, context, parent)
    , m_logic(new WordMatching(context.app, this))
{
    setObjectName(frameName());
    setAttribute(Qt::WA_StyledBackground);
    setFont(Fonts::chinese(14));

    TopBar = new GameTopBar(this);
    RzGridPanel1 = new QWidget(this);
    RzGridPanel1->setObjectName(QStringLiteral("RzGridPanel1"));
    DanCi_sPanel = new QFrame(RzGridPanel1);
    DanCi_sPanel->setObjectName(QStringLiteral("DanCi_sPanel"));
    CiYi_sPanel = new QFrame(RzGridPanel1);
    CiYi_sPanel->setObjectName(QStringLiteral("CiYi_sPanel"));
    Image1 = new LineStrip(RzGridPanel1);

    for (int n = 1; n <= WordMatching::kLabels; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const bool word = n <= WordMatching::kRows;
        auto *row = new QFrame(word ? DanCi_sPanel : CiYi_sPanel);
        row->setObjectName(QStringLiteral("Select_sPanel") + two(n));
        row->setProperty("row", true);
        row->setCursor(Qt::PointingHandCursor);
        auto *icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("Image_") + two(n));
        icon->setAlignment(Qt::AlignCenter);
        icon->setFixedWidth(kIconWidth);
        auto *text = new QLabel(row);
        text->setObjectName(QStringLiteral("LabText_") + two(n));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setFont(word ? Fonts::foreign(19) : Fonts::chinese(16));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 1, 6, 1);
        line->setSpacing(2);
        line->addWidget(icon);
        line->addWidget(text, 1);
        for (QWidget *w :
             {static_cast<QWidget *>(row), static_cast<QWidget *>(icon), static_cast<QWidget *>(text)})
            w->installEventFilter(this);
        // Without a mouse: Tab to a word or a meaning, Space or Enter picks it like a click.
        FocusOrder::makePressable(row, [this, n] { m_logic->clickLabel(n); });
        Select_sPanel[i] = row;
        Image[i] = icon;
        LabText[i] = text;
    }
    RzGridPanel1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(TopBar);
    layout->addWidget(RzGridPanel1, 1);

    connect(TopBar, &GameTopBar::speakWordToggled, m_logic, &WordGame::setSpeakWord);
    connect(TopBar, &GameTopBar::soundHintsToggled, m_logic, &WordGame::setSoundHints);
    connect(TopBar, &GameTopBar::showIconsToggled, m_logic, &WordGame::setShowIcons);
    connect(TopBar, &GameTopBar::noTimeLimitToggled, m_logic, &WordGame::setNoTimeLimit);
    connect(TopBar, &GameTopBar::speedMoved, m_logic, &WordGame::setSpeed);
    connect(TopBar, &GameTopBar::lessonLabelClicked, this, &TGameFrame2::showLessonMenu);
    connect(m_logic, &WordGame::changed, this, &TGameFrame2::render);
    connect(m_logic, &WordGame::lessonHintRequested, this, &TGameFrame2::showLessonHint);

    applySkin();
    render();
}

TGameFrame2::~TGameFrame2() = default;

void TGameFrame2::start()
{
    m_logic->start();
}

void TGameFrame2::release()
{
    m_logic->release();
}

std::optional<CurrentLesson> TGameFrame2::currentLesson(BookKind kind) const
{
    if (kind != BookKind::Word)
        return std::nullopt;
    return m_logic->currentLesson();
}

void TGameFrame2::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (kind == BookKind::Word)
        m_logic->applyLesson(selection);
}

QPixmap TGameFrame2::iconPixmap(int record)
{
    if (record <= 0)
        return {};
    auto it = m_iconCache.constFind(record);
    if (it != m_iconCache.constEnd())
        return *it;
    QPixmap pixmap;
    pixmap.loadFromData(m_logic->icon(record));
    if (!pixmap.isNull())
        pixmap = pixmap.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_iconCache.insert(record, pixmap);
    return pixmap;
}

void TGameFrame2::layoutBoard()
{
    const QRect area = RzGridPanel1->rect();
    const int wordRight = qRound(area.width() * 0.38);
    const int meaningLeft = qRound(area.width() * 0.62);
    DanCi_sPanel->setGeometry(0, 0, wordRight, area.height());
    Image1->setGeometry(wordRight, 0, meaningLeft - wordRight, area.height());
    CiYi_sPanel->setGeometry(meaningLeft, 0, area.width() - meaningLeft, area.height());
    for (QFrame *column : {DanCi_sPanel, CiYi_sPanel}) {
        const int inner = column->height() - 2 * kBevel;
        const int width = column->width() - 2 * kBevel;
        const int first = column == DanCi_sPanel ? 0 : WordMatching::kRows;
        for (int r = 0; r < WordMatching::kRows; ++r) {
            const int top = kBevel + qRound(inner * kRowShare * r);
            const int bottom =
                r == WordMatching::kRows - 1 ? kBevel + inner : kBevel + qRound(inner * kRowShare * (r + 1));
            Select_sPanel[std::size_t(first + r)]->setGeometry(kBevel, top + 1, width, bottom - top - 2);
        }
    }
    drawLines();
}

int TGameFrame2::rowCentre(int row, bool meaning) const
{
    const QFrame *panel = Select_sPanel[std::size_t((meaning ? WordMatching::kRows : 0) + row - 1)];
    const QPoint centre = panel->mapTo(RzGridPanel1, QPoint(0, panel->height() / 2));
    return centre.y() - Image1->y();
}

void TGameFrame2::drawLines()
{
    QList<QPair<int, int>> lines;
    for (const WordMatching::Line &line : m_logic->view().lines)
        lines.append({rowCentre(line.wordRow, false), rowCentre(line.meaningRow, true)});
    Image1->setLines(lines);
}

void TGameFrame2::render()
{
    TopBar->render(m_logic->bar());
    const WordMatching::View &view = m_logic->view();
    for (int n = 1; n <= WordMatching::kLabels; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const WordMatching::Label &label = view.labels[i];
        QLabel *text = LabText[i];
        text->setText(label.text);
        QFont font =
            n <= WordMatching::kRows ? Fonts::foreign(19, label.bold) : Fonts::chinese(16, label.bold);
        text->setFont(font);
        const QString style =
            label.blue ? QStringLiteral("color: #1646c8;") : QStringLiteral("color: #000000;");
        if (text->styleSheet() != style)
            text->setStyleSheet(style);
        Image[i]->setPixmap(iconPixmap(label.icon));
        Image[i]->setVisible(view.iconsVisible);
    }
    drawLines();
}

void TGameFrame2::applySkin()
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
QWidget#GameFrame2 { background: %1; }
QWidget#GameTopBar { background: %2; border: 1px solid %3; border-radius: 6px; }
QLabel#GameCaption { color: %7; }
QCheckBox:disabled { color: #a0a7ae; }
QLabel#SelLessonLabel { color: %5; text-decoration: underline; }
QProgressBar#sGauge1 { border: 1px solid %3; border-radius: 4px; background: #ffffff; color: %7; }
QProgressBar#sGauge1::chunk { border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %6, stop:1 %4); }
QFrame#DanCi_sPanel, QFrame#CiYi_sPanel { background: %2; border: 2px solid %3; border-radius: 6px; }
QFrame[row="true"] { border: 1px solid %3; border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %6); }
QFrame[row="true"]:hover { border-color: %4; }
QWidget#Image1 { border-top: 1px solid %3; border-bottom: 1px solid %3; }
)")
                      .arg(window, panel, border, accent, accentDark, accentPale, text));
}

bool TGameFrame2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzGridPanel1 && event->type() == QEvent::Resize) {
        layoutBoard();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int n = 1; n <= WordMatching::kLabels; ++n) {
            const std::size_t i = std::size_t(n - 1);
            if (watched == Select_sPanel[i] || watched == Image[i] || watched == LabText[i]) {
                m_logic->clickLabel(n);
                return true;
            }
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

void TGameFrame2::showLessonMenu()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->WordLibSelect_Menu()->popup(QCursor::pos());
}

void TGameFrame2::showLessonHint()
{
    if (m_ctx.balloons && TopBar->SelLessonLabel->isVisible())
        m_ctx.balloons->showHint(TopBar->SelLessonLabel, QStringLiteral("点击这里，选择学习课程！"));
}

void TGameFrame2::resizeEvent(QResizeEvent *event)
{
    ModuleFrame::resizeEvent(event);
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
}
