/*
 * A two-column table model over a LessonWorkingSet: sentence (danCi) and Chinese (ciYi). Row
 * counts are read from the set on every call, so the model holds no copy of the rows. After the
 * set changes, refresh() resets the model so views read it again. Fonts set per column come back
 * through the font role.
 */
#include "sentencereadinggrid.h"

#include "lessonworkingset.h"

SentenceGridModel::SentenceGridModel(const LessonWorkingSet &set, QObject *parent)
    : QAbstractTableModel(parent)
    , m_set(set)
{
}

int SentenceGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has child rows or columns.
    return parent.isValid() ? 0 : m_set.rowCount();
}

int SentenceGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SentenceGridModel::data(const QModelIndex &index, int role) const
{
    // Rows past the set's current count return nothing, covering a view that has not yet
    // refreshed.
    if (!index.isValid() || index.row() >= m_set.rowCount())
        return {};
    if (role == Qt::FontRole) {
        // A column with no font set returns an empty QVariant, leaving the view's own font.
        const auto &font = m_fonts.at(std::size_t(index.column()));
        return font ? QVariant(*font) : QVariant();
    }
    // The tooltip repeats the display text, so long sentences can be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const WordRecord &record = m_set.at(index.row());
    switch (index.column()) {
    case 0:
        return record.danCi.value_or(QString());
    case 1:
        return record.ciYi.value_or(QString());
    default:
        return {};
    }
}

QVariant SentenceGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers are numbered from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    static const char *const kCaptions[] = {"句子", "中文"};
    return section >= 0 && section < 2 ? QString::fromUtf8(kCaptions[section]) : QVariant();
}

void SentenceGridModel::setColumnFont(int column, const QFont &font)
{
    if (column < 0 || column >= 2)
        return;
    m_fonts.at(std::size_t(column)) = font;
    // No dataChanged signal is sent for an empty set.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::FontRole});
}

void SentenceGridModel::refresh()
{
    // The reset carries no changes of its own; it only makes views re-read counts and data from
    // the set.
    beginResetModel();
    endResetModel();
}
