/*
 * A two-column table model over a lesson working set. The model holds the set by reference, so the
 * set must outlive it. Each column can carry its own font, and a column with no font set is left
 * as nullopt.
 */
#pragma once

#include <QAbstractTableModel>
#include <QFont>

#include <array>
#include <optional>

class LessonWorkingSet;

// The browse grid's view of a sentence set: "句子" and "中文".
class SentenceGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SentenceGridModel(const LessonWorkingSet &set, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setColumnFont(int column, const QFont &font);
    void refresh();

private:
    const LessonWorkingSet &m_set;
    // Indexed by column. Only columns 0 and 1 have a slot, and the slots start empty.
    std::array<std::optional<QFont>, 2> m_fonts;
};
