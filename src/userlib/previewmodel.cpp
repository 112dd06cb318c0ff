/*
 * Shows the SpreadsheetImport's preview sheet as a flat Qt table. The model keeps no data of its
 * own: it reads the sheet on each call and resets itself whole whenever the import emits
 * previewChanged.
 */
#include "previewmodel.h"

#include "base/fonts.h"
#include "userlib/spreadsheetimport.h"

PreviewModel::PreviewModel(SpreadsheetImport &import, QObject *parent)
    : QAbstractTableModel(parent)
    , m_import(import)
{
    // A full reset, because a new file or sheet can change both the row and the column counts.
    connect(&import, &SpreadsheetImport::previewChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int PreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_import.preview().rowCount();
}

int PreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_import.preview().columnCount();
}

QVariant PreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Sheet::text() takes the column first, then the row.
        return m_import.preview().text(index.column(), index.row());
    case Qt::FontRole:
        return Fonts::foreign(13);
    default:
        return {};
    }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::FontRole)
        return Fonts::chinese(13, orientation == Qt::Horizontal);
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal) {
        // Where the field stands in the sheet, for a used area that does not start at A.
        int column = m_import.preview().firstColumn() + section;
        QString letters;
        for (++column; column > 0; column = (column - 1) / 26)
            letters.prepend(QChar(u'A' + (column - 1) % 26));
        return QStringLiteral("工作表的 %1 列").arg(letters);
    }
    if (role != Qt::DisplayRole)
        return {};
    // Column titles "A1", "A2" … match SpreadsheetImport::fieldNames(). Row titles give the
    // 1-based sheet row: with firstRow 2, section 0 shows "3".
    return orientation == Qt::Horizontal ? QStringLiteral("A") + QString::number(section + 1)
                                         : QString::number(m_import.preview().firstRow() + section + 1);
}
