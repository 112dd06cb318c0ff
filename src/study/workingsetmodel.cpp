/*
 * Presents a LessonWorkingSet as a flat Qt table whose rows are the set's records and whose
 * columns come from a list of caption, text-function and width entries, each column able to carry
 * its own font. The model holds only a reference to the set and reads it on every query, so the
 * set must outlive the model.
 */
#include "workingsetmodel.h"

#include "lessonworkingset.h"

namespace {

QString text(const WordRecord &r)
{
    return r.danCi.value_or(QString());
}

QString partOfSpeech(const WordRecord &r)
{
    return r.ciXing;
}

QString meaning(const WordRecord &r)
{
    return r.ciYi.value_or(QString());
}

} // namespace

QList<WorkingSetModel::Column> WorkingSetModel::wordColumns()
{
    // The widths add up to 100: 35 + 15 + 50 here, 50 + 50 for sentences.
    return {{"单词", &text, 35}, {"词性", &partOfSpeech, 15}, {"词意", &meaning, 50}};
}

QList<WorkingSetModel::Column> WorkingSetModel::sentenceColumns()
{
    // Sentences reuse the word text and meaning readers, so "句子" shows danCi and "中文" ciYi.
    return {{"句子", &text, 50}, {"中文", &meaning, 50}};
}

WorkingSetModel::WorkingSetModel(const LessonWorkingSet &set, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_set(set)
    , m_columns(std::move(columns))
    , m_fonts(m_columns.size())
{
}

int WorkingSetModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : m_set.rowCount();
}

int WorkingSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant WorkingSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_set.rowCount() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::FontRole) {
        const auto &font = m_fonts.at(index.column());
        // A column without a font returns a null value, so the view's own font applies.
        return font ? QVariant(*font) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // Tooltips carry the same text as the cell.
    return m_columns.at(index.column()).text(m_set.at(index.row()));
}

QVariant WorkingSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_columns.size() ? QString::fromUtf8(m_columns.at(section).caption)
                                                      : QVariant();
}

void WorkingSetModel::setColumnFont(int column, const QFont &font)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_fonts[column] = font;
    // Only a model with rows announces the change, since an empty one has no valid cell range.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::FontRole});
}

void WorkingSetModel::refresh()
{
    // Nothing happens between begin and end; views simply re-query every row and column.
    beginResetModel();
    endResetModel();
}
