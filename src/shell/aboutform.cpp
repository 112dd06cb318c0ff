/*
 * Builds the start-up window's fixed layout of icon, title, version and link, and closes it
 * through its own timer. Showing it fills in the texts and starts the timer; the timer's tick,
 * Escape and the close button all end it with Accepted.
 */
#include "aboutform.h"

#include "base/clock.h"
#include "base/fonts.h"
#include "base/messenger.h"
#include "base/skin.h"
#include "shelltext.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const char *const kHomePage = "https://zorvani.example.org/";
}

// The timer is made with kShowMs but started only in showEvent, so each showing gets the whole
// interval.
TAboutForm::TAboutForm(Clock &clock, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_timer(new Timer(clock, kShowMs, this))
    , m_titleLab(new QLabel(this))
    , m_versionLab(new QLabel(this))
{
    setObjectName(QStringLiteral("AboutForm"));
    setFixedSize(389, 240);
    setWindowTitle(Product::title());

    auto *icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(72, 72));
    icon->setAlignment(Qt::AlignCenter);

    m_titleLab->setFont(Fonts::chinese(20, true));
    m_titleLab->setAlignment(Qt::AlignCenter);
    m_versionLab->setFont(Fonts::chinese(14));
    m_versionLab->setAlignment(Qt::AlignCenter);

    auto *link = new QLabel(this);
    link->setFont(Fonts::chinese(13));
    link->setAlignment(Qt::AlignCenter);
    link->setOpenExternalLinks(true);
    link->setText(QStringLiteral("<a href=\"%1\">软件主页：%1</a>").arg(QString::fromLatin1(kHomePage)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 22, 20, 18);
    layout->addWidget(icon);
    layout->addSpacing(4);
    layout->addWidget(m_titleLab);
    layout->addStretch();
    layout->addWidget(m_versionLab);
    layout->addWidget(link);

    connect(m_timer, &Timer::timeout, this, &TAboutForm::Timer1Timer);
}

int TAboutForm::showModalOver(QWidget *area)
{
    QRect frame;
    // The area's top-left is mapped to screen coordinates. For example, an area at (100, 50) sized
    // 1000 × 600 has its centre at (600, 350), so the 389 × 240 window moves to (406, 230).
    if (area)
        frame = QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        frame = screen->availableGeometry();
    // With no area and no primary screen the frame stays invalid, and the window keeps its
    // position.
    if (frame.isValid())
        move(frame.center() - QPoint(width() / 2, height() / 2));
    return exec();
}

void TAboutForm::showEvent(QShowEvent *event)
{
    m_titleLab->setText(spacedTitle(Product::title()));
    m_versionLab->setText(QStringLiteral("版本:") + Product::version());
    m_timer->start();
    QDialog::showEvent(event);
}

void TAboutForm::Timer1Timer()
{
    // Stopped before the dialog ends, as in reject, so both ways out leave the timer idle.
    m_timer->stop();
    done(QDialog::Accepted);
}

void TAboutForm::reject()
{
    m_timer->stop();
    done(QDialog::Accepted);
}

void TAboutForm::paintEvent(QPaintEvent *)
{
    const Skin &skin = Skin::instance();
    QPainter p(this);
    // The panel colour at the top fades to a slightly darker window colour, under a 6-pixel accent
    // strip. The border rectangle is shrunk by one pixel so its right and bottom edges fall inside
    // the window.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, skin.panelColor());
    g.setColorAt(1, skin.windowColor().darker(104));
    p.fillRect(rect(), g);
    p.fillRect(QRect(0, 0, width(), 6), skin.accentColor());
    p.setPen(skin.borderColor());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
