#pragma once

#include <QAbstractTableModel>

class UserLibrary;

// The library's grid: the entries of the selected group, decoded, with "单词", "词性",
// "词意" (or "句子", "句意") columns, and the new row at the end while one is being added.
class LibraryEntryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit LibraryEntryModel(UserLibrary &library, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The column that shows the foreign text and the one that shows the meaning.
    int textColumn() const { return 0; }
    int meaningColumn() const { return columnCount() - 1; }

private:
    UserLibrary &m_library;
};
