#include "workingsetmodel.h"

#include "lessonworkingset.h"

WorkingSetModel::WorkingSetModel(const LessonWorkingSet &set, QObject *parent)
    : QAbstractTableModel(parent)
    , m_set(set)
{
}

int WorkingSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_set.rowCount();
}

int WorkingSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant WorkingSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_set.rowCount())
        return {};
    if (role == Qt::FontRole) {
        const auto &font = m_fonts.at(std::size_t(index.column()));
        return font ? QVariant(*font) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const WordRecord &record = m_set.at(index.row());
    switch (index.column()) {
    case 0:
        return record.danCi.value_or(QString());
    case 1:
        return record.ciXing;
    case 2:
        return record.ciYi.value_or(QString());
    default:
        return {};
    }
}

QVariant WorkingSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const char *const kCaptions[] = {"单词", "词性", "词意"};
    return section >= 0 && section < 3 ? QString::fromUtf8(kCaptions[section]) : QVariant();
}

void WorkingSetModel::setColumnFont(int column, const QFont &font)
{
    if (column < 0 || column >= 3)
        return;
    m_fonts.at(std::size_t(column)) = font;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::FontRole});
}

void WorkingSetModel::refresh()
{
    beginResetModel();
    endResetModel();
}
