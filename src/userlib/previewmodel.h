#pragma once

#include <QAbstractTableModel>

class SpreadsheetImport;

// The import dialogs' preview grid: every used row of the chosen sheet as text, in
// columns titled "A1", "A2" ….
class PreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit PreviewModel(SpreadsheetImport &import, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SpreadsheetImport &m_import;
};
