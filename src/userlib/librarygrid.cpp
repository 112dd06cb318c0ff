/*
 * A read-only grid that selects one whole row at a time. When a hint is set and the model is
 * absent or has no rows, the hint is painted in grey, centred and word-wrapped, over the empty
 * viewport after the table's own painting.
 */
#include "librarygrid.h"

#include "base/fonts.h"

#include <QHeaderView>
#include <QPainter>

LibraryGrid::LibraryGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setDefaultSectionSize(28);
    verticalHeader()->setMinimumWidth(40);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumHeight(30);
    horizontalHeader()->setStretchLastSection(true);
}

void LibraryGrid::setHint(const QString &hint)
{
    // An unchanged hint skips the repaint.
    if (hint == m_hint)
        return;
    m_hint = hint;
    viewport()->update();
}

void LibraryGrid::paintEvent(QPaintEvent *event)
{
    // The base painting comes first so the hint lands on top of the empty grid instead of being
    // painted over.
    QTableView::paintEvent(event);
    if (m_hint.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter p(viewport());
    p.setFont(Fonts::chinese(15));
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // 40-pixel side margins and 20-pixel top and bottom margins keep wrapped text away from the
    // edges.
    const QRect area = viewport()->rect().adjusted(40, 20, -40, -20);
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_hint);
}
