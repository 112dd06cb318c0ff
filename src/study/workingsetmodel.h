#pragma once

#include <QAbstractTableModel>
#include <QFont>

#include <array>
#include <optional>

class LessonWorkingSet;

// The browse grid's view of a working set: "单词", "词性", "词意". The grid is told once
// when a set is complete (refresh), never row by row while it fills.
class WorkingSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit WorkingSetModel(const LessonWorkingSet &set, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setColumnFont(int column, const QFont &font);
    // The rows changed as a whole (load, restore, requeue, remove, marking).
    void refresh();

private:
    const LessonWorkingSet &m_set;
    std::array<std::optional<QFont>, 3> m_fonts;
};
