#include "studywidgets.h"

#include "base/fonts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace StudyWidgets {

QIcon icon(const char *name)
{
    return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(name) + QStringLiteral(".svg"));
}

QPushButton *button(const QString &text, const char *iconName, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("StudyButton"));
    if (iconName)
        b->setIcon(icon(iconName));
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QWidget *modeBar(QWidget *parent, const QStringList &captions, QToolButton **buttons)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("ModeBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("ModeButton"));
        b->setText(captions.at(i));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(36, 36));
        b->setFont(Fonts::chinese(16, true));
        b->setCursor(Qt::PointingHandCursor);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFixedHeight(50);
        buttons[i] = b;
        row->addWidget(b);
    }
    return bar;
}

QIcon completedModeIcon(const QIcon &base)
{
    QPixmap pixmap = base.pixmap(QSize(72, 72));
    QPainter painter(&pixmap);
    const int badge = pixmap.width() / 2;
    icon("ok").paint(&painter, QRect(pixmap.width() - badge, pixmap.height() - badge, badge, badge));
    painter.end();
    return QIcon(pixmap);
}

} // namespace StudyWidgets
