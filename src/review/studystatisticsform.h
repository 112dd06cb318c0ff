#pragma once

#include "review/reviewstats.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QChart;
class QChartView;
class QPushButton;

// "学习统计": reviews per day, true retention per week, the due forecast of words and sentences,
// items by state and the study time per day, drawn in the skin's colours. The figures come
// worked out (ReviewStatistics); this window only draws them and saves the picture.
class StudyStatisticsForm : public QDialog
{
    Q_OBJECT

public:
    // The skin's colours the charts are drawn in.
    struct Colors
    {
        QColor window, panel, border, accent, shadow, text;
    };

    StudyStatisticsForm(const ReviewStatistics &statistics, const Colors &colors, QWidget *parent = nullptr);

    // Tells the learner that the picture could not be saved (a message box in the program).
    void setWarner(std::function<void(const QString &text)> warn) { m_warn = std::move(warn); }

    // Asks where to save the picture; empty for "cancelled". The file dialog by default.
    void setSaveFileAsker(std::function<QString(const QString &suggested)> asker)
    {
        m_askFile = std::move(asker);
    }
    // The window as a picture, as "导出图片" saves it.
    QImage picture();
    // Saves the picture to `file` (PNG); false when it cannot be written.
    bool exportPng(const QString &file);

    QPushButton *exportButton() const { return m_export; }

private:
    QChartView *addChart(QChart *chart);
    void styleChart(QChart *chart) const;
    void exportClicked();

    Colors m_colors;
    std::function<void(const QString &)> m_warn;
    std::function<QString(const QString &)> m_askFile;
    QPushButton *m_export = nullptr;
    QList<QChartView *> m_views;
};
