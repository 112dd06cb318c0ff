#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QList>

#include <optional>

class LessonWorkingSet;
struct WordRecord;

// The browse grid's view of a working set, one column per entry of a list: "单词", "词性",
// "词意" for words, "句子", "中文" for sentences. The grid is told once when a set is complete
// (refresh), never row by row while it fills.
class WorkingSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        const char *caption;
        QString (*text)(const WordRecord &record);
        int widthPercent; // of the width the row numbers leave
    };

    // The columns of the word screens and of the sentence screen.
    static QList<Column> wordColumns();
    static QList<Column> sentenceColumns();

    WorkingSetModel(const LessonWorkingSet &set, QList<Column> columns, QObject *parent = nullptr);

    const QList<Column> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setColumnFont(int column, const QFont &font);
    // The rows changed as a whole (load, restore, requeue, remove, marking).
    void refresh();

private:
    const LessonWorkingSet &m_set;
    QList<Column> m_columns;
    QList<std::optional<QFont>> m_fonts;
};
