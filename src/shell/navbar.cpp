/*
 * Builds the navigation bar on the right. NavigationBar makes one checkable header per entry of
 * navigationGroups(). Opening a group deletes the TBarFrame shown before and builds a new one from
 * that group's button specs, placed under its header. A TBarFrame stacks custom-painted NavButtons
 * and reports clicks as (group, index), which NavigationBar passes on unchanged; groupOpened
 * follows once the new frame exists. A pointer to a frame or its buttons is good only until the
 * next setOpenGroup call.
 */
#include "navbar.h"

#include "base/fonts.h"
#include "base/skin.h"

#include <QButtonGroup>
#include <QIcon>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kButtonWidth = 172;
constexpr int kButtonHeight = 77;
constexpr int kIconSize = 38;
} // namespace

NavButton::NavButton(const NavButtonSpec &spec, QWidget *parent)
    : QToolButton(parent)
    , m_spec(spec)
{
    setObjectName(QStringLiteral("NavButton"));
    setText(spec.caption);
    setIcon(QIcon(QStringLiteral(":/icons/") + spec.icon + QStringLiteral(".svg")));
    setIconSize(QSize(kIconSize, kIconSize));
    setFixedSize(kButtonWidth, kButtonHeight);
    setCheckable(spec.toggle);
    setCursor(Qt::PointingHandCursor);
    setFont(Fonts::chinese(15));
    setVisible(spec.visible);
}

// The hover flag only affects painting; update() asks for the repaint.
void NavButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QToolButton::enterEvent(event);
}

void NavButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QToolButton::leaveEvent(event);
}

// A checked or pressed button gets an accent-coloured rounded frame, hover alone gets a faint
// border, and otherwise there is no background. The half-pixel inset puts the pen's line on pixel
// centres.
void NavButton::paintEvent(QPaintEvent *)
{
    const Skin &skin = Skin::instance();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    if (isChecked() || isDown()) {
        p.setPen(skin.accentColor());
        p.setBrush(skin.accentColor().lighter(175));
        p.drawRoundedRect(r, 7, 7);
    } else if (m_hover) {
        p.setPen(skin.borderColor().lighter(130));
        p.setBrush(skin.panelColor().darker(103));
        p.drawRoundedRect(r, 7, 7);
    }
    // While pressed, the icon and the caption shift one pixel right and down.
    const int offset = isDown() ? 1 : 0;
    const bool enabled = isEnabled();
    icon().paint(&p, QRect(14 + offset, 8 + offset, kIconSize, kIconSize), Qt::AlignCenter,
                 enabled ? QIcon::Normal : QIcon::Disabled);
    p.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.setFont(font());
    // The caption starts below the icon at y = 8 + 38 + 2 = 48 and is 24 high, so it ends at 72
    // inside the 77-pixel button.
    p.drawText(QRect(14 + offset, 8 + kIconSize + 2 + offset, width() - 20, 24),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

TBarFrame::TBarFrame(int group, const NavGroupSpec &spec, QWidget *parent)
    : QScrollArea(parent)
    , m_group(group)
    , m_radio(new QButtonGroup(this))
{
    setObjectName(spec.frameName);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    m_radio->setExclusive(false); // exclusivity handled in setPressed so "none" is possible

    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("BarFrameInner"));
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    // Hidden buttons are created too, so index i always equals the spec's index.
    for (int i = 0; i < spec.buttons.size(); ++i) {
        auto *b = new NavButton(spec.buttons[i], inner);
        m_buttons << b;
        layout->addWidget(b, 0, Qt::AlignHCenter);
        // Only checkable buttons join the group, with their spec index as id.
        if (b->isCheckable())
            m_radio->addButton(b, i);
        // A checkable button becomes the only pressed one before the click is announced, so
        // receivers already see the new state. Non-checkable buttons leave the pressed state
        // alone.
        connect(b, &QToolButton::clicked, this, [this, i] {
            if (NavButton *btn = m_buttons.value(i); btn && btn->isCheckable())
                setPressed(btn);
            emit buttonClicked(m_group, i);
        });
    }
    layout->addStretch();
    setWidget(inner);
}

// The filter uses the spec's visible flag, not isVisible(), so the result is the same whether or
// not the frame is on screen.
QList<NavButton *> TBarFrame::visibleButtons() const
{
    QList<NavButton *> list;
    for (NavButton *b : m_buttons)
        if (b->spec().visible)
            list << b;
    return list;
}

void TBarFrame::releaseAll()
{
    for (NavButton *b : m_buttons)
        b->setChecked(false);
}

void TBarFrame::setPressed(NavButton *button)
{
    // Passing null or a non-checkable button releases every button.
    for (NavButton *b : m_buttons)
        b->setChecked(b == button && b->isCheckable());
}

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("NavBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kWidth);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    const QList<NavGroupSpec> &groups = navigationGroups();
    for (int g = 0; g < groups.size(); ++g) {
        auto *header = new QToolButton(this);
        header->setObjectName(QStringLiteral("NavGroupHeader"));
        header->setText(groups[g].caption);
        header->setIcon(QIcon(QStringLiteral(":/icons/") + groups[g].icon + QStringLiteral(".svg")));
        header->setIconSize(QSize(32, 32));
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setFixedHeight(kTitleHeight);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        header->setCheckable(true);
        header->setCursor(Qt::PointingHandCursor);
        header->setFont(Fonts::chinese(16, true));
        // headerClicked goes out before anything changes. A click on the open header closes it
        // (−1); a click on any other header opens that group.
        connect(header, &QToolButton::clicked, this, [this, g] {
            emit headerClicked(g);
            setOpenGroup(m_open == g ? -1 : g);
        });
        m_headers << header;
        m_layout->addWidget(header);
    }
    m_layout->addStretch();
}

void NavigationBar::setGroupCaption(int group, const QString &caption)
{
    if (QToolButton *h = m_headers.value(group))
        h->setText(caption);
}

void NavigationBar::setOpenGroup(int group)
{
    // The previous frame, its buttons and their pressed state are destroyed at once.
    if (m_frame) {
        m_layout->removeWidget(m_frame);
        delete m_frame;
        m_frame = nullptr;
    }
    const QList<NavGroupSpec> &groups = navigationGroups();
    // Any group outside 0 … size − 1 counts as −1 and closes everything.
    m_open = group >= 0 && group < groups.size() ? group : -1;
    // Remove the trailing stretch; the open frame takes the free space instead.
    if (QLayoutItem *last = m_layout->itemAt(m_layout->count() - 1); last && last->spacerItem())
        delete m_layout->takeAt(m_layout->count() - 1);
    if (m_open >= 0) {
        m_frame = new TBarFrame(m_open, groups[m_open], this);
        connect(m_frame, &TBarFrame::buttonClicked, this, &NavigationBar::buttonClicked);
        // The layout holds the headers at 0 … 5, so index m_open + 1 places the frame just below
        // its header; group 2, for example, goes in at 3. Stretch 1 gives it the free height.
        m_layout->insertWidget(m_open + 1, m_frame, 1);
    } else {
        m_layout->addStretch();
    }
    updateHeaders();
    // Closing all groups emits nothing; only a newly created frame is announced.
    if (m_frame)
        emit groupOpened(m_open, m_frame);
}

void NavigationBar::updateHeaders()
{
    for (int g = 0; g < m_headers.size(); ++g)
        m_headers[g]->setChecked(g == m_open);
}
