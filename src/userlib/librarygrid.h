#pragma once

#include <QTableView>

// The library's grid: whole rows, row numbers, no editing, and a line of advice drawn in
// the middle while it has no rows (no unit yet, no group yet, an empty group).
class LibraryGrid : public QTableView
{
    Q_OBJECT

public:
    explicit LibraryGrid(QWidget *parent = nullptr);

    void setHint(const QString &hint);
    QString hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_hint;
};
