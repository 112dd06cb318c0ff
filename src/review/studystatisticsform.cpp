#include "review/studystatisticsform.h"

#include "base/atomicfile.h"
#include "base/filedialogs.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScreen>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The program's fonts are sized in pixels, where pointSizeF() reads −1.
QFont scaled(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// Sixty bars leave no room for sixty dates: a category axis would elide every name to "…".
// The days are numbered on a value axis instead, and every seventh one is named at its bar,
// counting back from the last day of the past, or on from `first` (the forecast's "今天").
QCategoryAxis *dayAxis(const QList<QDate> &days, const QString &first = {})
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int n = int(days.size());
    axis->setRange(-0.5, std::max(0, n - 1) + 0.5);
    for (int i = 0; i < n; ++i) {
        if ((first.isEmpty() ? n - 1 - i : i) % 7 != 0)
            continue;
        axis->append(i == 0 && !first.isEmpty() ? first : days[i].toString(QStringLiteral("M/d")), i);
    }
    axis->setLabelsFont(scaled(axis->labelsFont(), 0.85));
    axis->setGridLineVisible(false);
    return axis;
}

QList<QDate> datesOf(const QList<ReviewStatistics::Day> &days)
{
    QList<QDate> dates;
    for (const auto &d : days)
        dates << d.day;
    return dates;
}

// Counts go up in whole steps of 1, 2, 5, 10 …, at most four of them, so no two labels
// read the same; with nothing to count yet the axis still shows 0 to 4.
QValueAxis *countAxis(double max, const QString &title)
{
    double step = 1;
    for (int i = 0; max / step > 4; ++i)
        step *= i % 3 == 1 ? 2.5 : 2;
    const double steps = max > 0 ? std::ceil(max * 1.05 / step) : 4;
    auto *axis = new QValueAxis;
    axis->setRange(0, steps * step);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    return axis;
}

QBarCategoryAxis *categoryAxis(const QStringList &labels, bool small)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(labels);
    axis->setLabelsFont(scaled(axis->labelsFont(), small ? 0.75 : 0.85));
    return axis;
}

void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(series);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace

StudyStatisticsForm::StudyStatisticsForm(const ReviewStatistics &stats, const Colors &colors, QWidget *parent)
    : QDialog(parent)
    , m_colors(colors)
{
    setWindowTitle(QStringLiteral("学习统计"));
    setObjectName(QStringLiteral("StudyStatisticsForm"));
    const QColor accent = colors.accent;
    const QColor border = colors.border;
    const QColor shadow = colors.shadow;

    auto *grid = new QGridLayout;

    // Reviews per day, stacked by grade.
    {
        auto *series = new QStackedBarSeries;
        const QStringList names{QStringLiteral("忘记"), QStringLiteral("困难"), QStringLiteral("良好"),
                                QStringLiteral("轻松")};
        const QColor colors[] = {shadow.darker(160), border, accent, accent.lighter(150)};
        double max = 0;
        for (const auto &d : stats.days)
            max = std::max(max, double(d.reviews[0] + d.reviews[1] + d.reviews[2] + d.reviews[3]));
        for (int g = 0; g < 4; ++g) {
            auto *set = new QBarSet(names[g]);
            set->setColor(colors[g]);
            set->setBorderColor(colors[g]);
            for (const auto &d : stats.days)
                *set << d.reviews[g];
            series->append(set);
        }
        series->setBarWidth(0.9);
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("每日复习次数"));
        attach(chart, series, dayAxis(datesOf(stats.days)), countAxis(max, QStringLiteral("次")));
        grid->addWidget(addChart(chart), 0, 0, 1, 2);
    }

    // True retention per week.
    {
        auto *set = new QBarSet(QStringLiteral("记住率"));
        set->setColor(accent);
        set->setBorderColor(accent);
        QStringList labels;
        for (const auto &w : stats.weeks) {
            labels << w.monday.toString(QStringLiteral("M/d")); // the week's Monday
            *set << (w.asked ? 100.0 * w.retention() : 0.0);
        }
        auto *series = new QBarSeries;
        series->append(set);
        series->setLabelsVisible(true);
        series->setLabelsFormat(QStringLiteral("@value%"));
        series->setLabelsPrecision(3);
        series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        set->setLabelColor(colors.panel);
        set->setLabelFont(scaled(set->labelFont(), 0.8));
        series->setBarWidth(0.85);
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("每周实际记住率"));
        auto *y = new QValueAxis;
        y->setRange(0, 100);
        y->setLabelFormat(QStringLiteral("%d%"));
        attach(chart, series, categoryAxis(labels, true), y);
        chart->legend()->hide();
        grid->addWidget(addChart(chart), 1, 0);
    }

    // Due forecast, 30 days: words, and stacked on them the sentences, which come back in a
    // session of their own. A learner who never typed a sentence sees the words alone.
    {
        const int days = int(stats.forecast.size());
        const auto sentencesOn = [&](int i) {
            return i < stats.sentenceForecast.size() ? stats.sentenceForecast[i] : 0;
        };
        const bool sentences = stats.sentenceLearningItems + stats.sentenceReviewItems > 0 ||
                               std::any_of(stats.sentenceForecast.cbegin(), stats.sentenceForecast.cend(),
                                           [](int n) { return n > 0; });
        auto *words = new QBarSet(QStringLiteral("单词"));
        words->setColor(border);
        words->setBorderColor(border);
        auto *series = new QStackedBarSeries;
        series->append(words);
        QBarSet *typed = nullptr;
        if (sentences) {
            typed = new QBarSet(QStringLiteral("句子"));
            typed->setColor(accent);
            typed->setBorderColor(accent);
            series->append(typed);
        }
        double max = 0;
        const QDate today = stats.days.isEmpty() ? QDate::currentDate() : stats.days.back().day;
        QList<QDate> dates;
        for (int i = 0; i < days; ++i) {
            dates << today.addDays(i);
            *words << stats.forecast[i];
            if (typed)
                *typed << sentencesOn(i);
            max = std::max(max, double(stats.forecast[i] + (typed ? sentencesOn(i) : 0)));
        }
        series->setBarWidth(0.8);
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("未来30天到期"));
        attach(chart, series, dayAxis(dates, QStringLiteral("今天")), countAxis(max, QStringLiteral("个")));
        chart->legend()->setVisible(sentences);
        grid->addWidget(addChart(chart), 1, 1);
    }

    // Items by state.
    {
        auto *series = new QPieSeries;
        const struct
        {
            QString name;
            int count;
            QColor color;
        } parts[] = {
            {QStringLiteral("新词"), stats.newItems, border.lighter(130)},
            {QStringLiteral("学习中"), stats.learningItems, shadow},
            {QStringLiteral("复习中"), stats.reviewItems, accent},
        };
        for (const auto &p : parts) {
            // The legend names each part with its count.
            QPieSlice *slice = series->append(QStringLiteral("%1 %2").arg(p.name).arg(p.count), p.count);
            slice->setColor(p.color);
            // A part that is all or nothing of the pie has no edge to draw.
            if (p.count > 0 && p.count < stats.newItems + stats.learningItems + stats.reviewItems)
                slice->setBorderColor(colors.panel);
            else
                slice->setPen(Qt::NoPen);
        }
        series->setPieSize(0.9);
        auto *chart = new QChart;
        // The pie is of words, beside the course's words never studied. The sentences typed have
        // no such share (those never typed are not counted): a line under the title.
        QString title = QStringLiteral("单词状态");
        if (stats.sentenceLearningItems + stats.sentenceReviewItems > 0)
            title += QStringLiteral("<br><span style=\"font-weight:normal\"><small>句子：学习中 %1 个，"
                                    "复习中 %2 个</small></span>")
                         .arg(stats.sentenceLearningItems)
                         .arg(stats.sentenceReviewItems);
        chart->setTitle(title);
        chart->addSeries(series);
        grid->addWidget(addChart(chart), 2, 0);
    }

    // Study time per day, minutes.
    {
        auto *set = new QBarSet(QStringLiteral("学习时间"));
        set->setColor(shadow);
        set->setBorderColor(shadow);
        double max = 0;
        for (const auto &d : stats.days) {
            *set << d.studySeconds / 60.0;
            max = std::max(max, d.studySeconds / 60.0);
        }
        auto *series = new QBarSeries;
        series->append(set);
        series->setBarWidth(0.9);
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("每日学习时间"));
        attach(chart, series, dayAxis(datesOf(stats.days)), countAxis(max, QStringLiteral("分钟")));
        chart->legend()->hide();
        grid->addWidget(addChart(chart), 2, 1);
    }

    m_export = new QPushButton(QStringLiteral("导出图片"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    connect(m_export, &QPushButton::clicked, this, &StudyStatisticsForm::exportClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.window);
    setPalette(palette);
    setAutoFillBackground(true);
    // As large as the charts want, on a smaller screen as large as it allows.
    QSize size(1180, 860);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);

    m_askFile = [this](const QString &suggested) {
        return FileDialogs::saveFile(this, QStringLiteral("导出图片"), QDir::homePath(), suggested,
                                     QStringLiteral("PNG 图片 (*.png)"));
    };
}

QChartView *StudyStatisticsForm::addChart(QChart *chart)
{
    styleChart(chart);
    auto *view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    // Small enough that three rows of charts and the buttons fit a 768-pixel-high screen.
    view->setMinimumSize(360, 180);
    m_views.append(view);
    return view;
}

void StudyStatisticsForm::styleChart(QChart *chart) const
{
    const Colors &skin = m_colors;
    chart->setBackgroundBrush(skin.panel);
    chart->setBackgroundRoundness(4);
    chart->setTitleBrush(skin.text);
    QFont title = chart->titleFont();
    title.setBold(true);
    chart->setTitleFont(title);
    chart->legend()->setLabelColor(skin.text);
    chart->setMargins(QMargins(4, 4, 4, 4));
    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsColor(skin.text);
        axis->setTitleBrush(skin.text);
        axis->setGridLineColor(skin.border.lighter(140));
        axis->setLinePenColor(skin.border);
    }
}

QImage StudyStatisticsForm::picture()
{
    return grab().toImage();
}

bool StudyStatisticsForm::exportPng(const QString &file)
{
    // Encoded in memory and written whole: QImage::save() on a full disk leaves a picture cut
    // short behind.
    QByteArray png;
    QBuffer buffer(&png);
    return buffer.open(QIODevice::WriteOnly) && picture().save(&buffer, "PNG") &&
           AtomicFile::write(file, png);
}

void StudyStatisticsForm::exportClicked()
{
    const QString file = m_askFile(QStringLiteral("学习统计.png"));
    if (file.isEmpty())
        return;
    if (!exportPng(file) && m_warn)
        m_warn(QStringLiteral("图片没有保存：无法写入 %1").arg(file));
}
