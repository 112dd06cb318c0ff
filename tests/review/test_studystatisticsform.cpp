/*
 * Tests StudyStatisticsForm, the window that draws ReviewStatistics as charts, with Qt Test. One
 * case fills a real store with sixty simulated days, computes the statistics and checks the
 * window's size, the PNG export and the chart colours. The others build ReviewStatistics by hand
 * to check failed exports, the counting axes, and how sentences show beside words in the forecast
 * and state charts. setWarner and setSaveFileAsker replace the message box and the save dialog, so
 * no dialog opens.
 */
#include "coursedata/database.h"
#include "coursedata/schema.h"
#include "review/reviewstats.h"
#include "review/studystatisticsform.h"
#include "review/walltime.h"

#include "fulldisk.h"

#include <QBarSet>
#include <QChartView>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include <cmath>

#include <random>

namespace {

const QString kUser = QStringLiteral("User_Data");
// Fixed skin colours for every form; the export check counts pixels of the panel colour among
// them.
const StudyStatisticsForm::Colors kColors{QColor(0xdfe8f0), QColor(0xf4f8fb), QColor(0x7f9cb5),
                                          QColor(0x2f6ea5), QColor(0x3d4a57), QColor(0x1d2630)};

// Sixty days of a learner: twelve new words and two sentences typed most days, every due item
// answered with the recall the model predicts, half an hour's study or so.
void simulateSixtyDays(ReviewStore &store, ManualWallTime &wall, const QDate &first)
{
    // A fixed seed gives the same answers, and so the same statistics, on every run.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> uniform(0, 1);
    const QString sentenceBook = QStringLiteral("j_Frasi01.dat");
    int next = 0;
    int nextSentence = 0;
    for (int day = 0; day < 60; ++day) {
        const QDate date = first.addDays(day);
        // Skips days 8, 17, 26, 35, 44 and 53: six of the sixty, leaving 54 days with new words.
        if (day % 9 == 8)
            continue; // a day off now and then
        // 19:00 on each study day; the answers then move the clock on by 20, 30 or 60 seconds.
        wall.set(QDateTime(date, QTime(19, 0)).toSecsSinceEpoch());
        for (const ReviewItem &item : store.dueItems(WallTime::endOfDay(date))) {
            const double r = store.scheduler().retrievability(item.card, wall.nowSecs());
            // The chance of recall is the model's retrievability, but never below one half.
            const bool recalled = uniform(random) < std::max(r, 0.5);
            const double u = uniform(random);
            // Recalled answers split Hard 15%, Good 75% and Easy 10%.
            const Fsrs::Grade grade = !recalled  ? Fsrs::Grade::Again
                                      : u < 0.15 ? Fsrs::Grade::Hard
                                      : u < 0.9  ? Fsrs::Grade::Good
                                                 : Fsrs::Grade::Easy;
            // Items from the sentence book are answered as typed sentences, all others as recall.
            store.record(item.key, grade,
                         item.key.book == sentenceBook ? ReviewMode::SentenceInput : ReviewMode::Recall,
                         3000);
            wall.advance(20);
        }
        for (int i = 0; i < 12; ++i, ++next) {
            const auto key =
                ReviewItemKey::of(QStringLiteral("Word01.dat"), QStringLiteral("parola%1").arg(next));
            // 30% of new words are first answered Again, the rest Good.
            store.record(key, uniform(random) < 0.3 ? Fsrs::Grade::Again : Fsrs::Grade::Good,
                         ReviewMode::WordByWord, 3000);
            wall.advance(30);
        }
        for (int i = 0; i < 2; ++i, ++nextSentence) {
            const auto key =
                ReviewItemKey::of(sentenceBook, QStringLiteral("Frase numero %1.").arg(nextSentence));
            store.record(key, uniform(random) < 0.3 ? Fsrs::Grade::Hard : Fsrs::Grade::Good,
                         ReviewMode::SentenceInput, 20000);
            wall.advance(60);
        }
        // Between 900 and 2700 seconds of study a day.
        store.addStudySeconds(date, 900 + int(uniform(random) * 1800));
    }
}

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestStudyStatisticsForm : public QObject
{
    Q_OBJECT

private slots:
    void drawsSixtyDaysAndExportsThePicture();
    void reportsAnExportThatCannotBeWritten();
    void countAxesGoUpInWholeSteps_data();
    void countAxesGoUpInWholeSteps();
    void showsTheSentencesBesideTheWords_data();
    void showsTheSentencesBesideTheWords();
};

void TestStudyStatisticsForm::drawsSixtyDaysAndExportsThePicture()
{
    QTemporaryDir dir;
    Databases databases;
    databases.bind(kUser, dir.filePath(QStringLiteral("u.dat")), QByteArrayLiteral("k"),
                   Databases::Open::CreateIfMissing);
    QVERIFY(Schema::create(databases, kUser, Schema::Store::User).ok());
    // A simulation, not a learner: no need to wait for the disk on every answer.
    QVERIFY(databases.exec(kUser, QStringLiteral("PRAGMA synchronous=OFF")).ok());

    const QDate first(2026, 1, 5);
    ManualWallTime wall;
    ReviewStore store(databases, wall, kUser);
    simulateSixtyDays(store, wall, first);
    // The evening of the last simulated day, so the sixty days end today.
    wall.set(QDateTime(first.addDays(59), QTime(21, 0)).toSecsSinceEpoch());

    DbStatus status;
    // The trailing status shows whether any query failed.
    const ReviewStatistics stats = ReviewStatistics::compute(store, 60, 1000, &status);
    QVERIFY(status.ok());
    QCOMPARE(stats.days.size(), 60);
    // 54 study days × 12 new words use 648, leaving 1000 − 648 = 352 new items.
    QCOMPARE(stats.newItems, 1000 - 12 * 54);

    QStringList warnings;
    StudyStatisticsForm form(stats, kColors);
    // Warnings are collected instead of shown; a good export must add none.
    form.setWarner([&](const QString &text) { warnings << text; });
    QCOMPARE(form.windowTitle(), QStringLiteral("学习统计"));
    QCOMPARE(form.findChildren<QChartView *>().size(), 5);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The charts give way on a laptop's 1366 × 768 screen, less a panel and the title bar:
    // the window and its buttons stay on it.
    const QSize laptop(1366, 768 - 80);
    // boundedTo leaves the hint unchanged only if both its width and height fit the laptop size;
    // on failure the message prints the hint.
    QVERIFY2(form.minimumSizeHint().boundedTo(laptop) == form.minimumSizeHint(),
             qPrintable(QStringLiteral("%1 × %2")
                            .arg(form.minimumSizeHint().width())
                            .arg(form.minimumSizeHint().height())));

    // On a real display, a picture of the screen as the learner sees it.
    const QString shot = qEnvironmentVariable("ZV_STATISTICS_SCREENSHOT");
    // Only with the variable set: an external command named import captures the root window into
    // the given file.
    if (!shot.isEmpty()) {
        QCoreApplication::processEvents();
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-display"), qEnvironmentVariable("DISPLAY"),
                           QStringLiteral("-window"), QStringLiteral("root"), shot});
    }

    const QString png = dir.filePath(QStringLiteral("学习统计.png"));
    form.setSaveFileAsker([&](const QString &suggested) {
        // The inner lambda lets QCOMPARE, which returns on failure, be used in a lambda that must
        // return the path.
        [&] { QCOMPARE(suggested, QStringLiteral("学习统计.png")); }();
        return png;
    });
    // The click calls the asker, which returns the path in the temporary directory, so the picture
    // is saved there.
    form.exportButton()->click();
    QImage image(png);
    QVERIFY(!image.isNull());
    // The picture is in device pixels: the window size times the device pixel ratio.
    QCOMPARE(image.size(), form.size() * form.devicePixelRatio());
    QVERIFY(warnings.isEmpty());
    // The charts are drawn in the skin's colours: the panel colour fills the chart backgrounds.
    int panel = 0;
    // Samples every seventh pixel each way; more than a quarter of the samples must be exactly the
    // panel colour.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            panel += image.pixelColor(x, y) == kColors.panel;
    QVERIFY(panel > (image.width() / 7) * (image.height() / 7) / 4);
    const QString copy = qEnvironmentVariable("ZV_STATISTICS_EXPORT");
    if (!copy.isEmpty())
        image.save(copy);
}

void TestStudyStatisticsForm::reportsAnExportThatCannotBeWritten()
{
    QStringList warnings;
    ReviewStatistics stats;
    // Only a thirty-day forecast is set; the other fields keep their defaults.
    stats.forecast = QList<int>(30, 0);
    StudyStatisticsForm form(stats, kColors);
    form.setWarner([&](const QString &text) { warnings << text; });
    // A folder that does not exist: the export must fail with one warning naming the path.
    form.setSaveFileAsker([](const QString &) { return QStringLiteral("/nonexistent-folder/x.png"); });
    form.exportButton()->click();
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings[0].contains(QStringLiteral("/nonexistent-folder/x.png")));

    warnings.clear();
    form.setSaveFileAsker([](const QString &) { return QString(); }); // cancelled
    form.exportButton()->click();
    QVERIFY(warnings.isEmpty());

    // A disk without room for the picture: said so, and no cut-off picture left behind.
    QTemporaryDir full;
    const QString png = full.filePath(QStringLiteral("学习统计.png"));
    // The export runs while the directory is full, and the warnings return as the report.
    const FullDiskRun run = onFullDisk(full.path(), 4096, [&]() -> QByteArray {
        warnings.clear();
        form.setSaveFileAsker([&](const QString &) { return png; });
        form.exportButton()->click();
        return warnings.join(u'\n').toUtf8();
    });
    // Where a full disk cannot be set up, the test is skipped with the reason.
    if (!run.ran)
        QSKIP(qPrintable(run.why));
    QVERIFY2(!run.crashed, qPrintable(run.why));
    QVERIFY2(QString::fromUtf8(run.report).contains(png), run.report.constData());
    // The file must not exist, so a half-written picture does not stay behind.
    QVERIFY(!QFileInfo::exists(png));
}

void TestStudyStatisticsForm::countAxesGoUpInWholeSteps_data()
{
    // Columns: the last day's review count, its study seconds, and the items due three days ahead.
    QTest::addColumn<int>("reviews");
    QTest::addColumn<int>("studySeconds");
    QTest::addColumn<int>("due");
    // A learner on the first day has nothing to count: labels 0, 0, 0 … were what it saw.
    QTest::newRow("a new learner") << 0 << 0 << 0;
    QTest::newRow("a few seconds, one review") << 1 << 20 << 1;
    QTest::newRow("a busy learner") << 137 << 3 * 3600 + 60 << 58;
    QTest::newRow("just past a step") << 51 << 6 * 60 << 11;
}

void TestStudyStatisticsForm::countAxesGoUpInWholeSteps()
{
    QFETCH(int, reviews);
    QFETCH(int, studySeconds);
    QFETCH(int, due);
    ReviewStatistics stats;
    const QDate today(2026, 12, 14);
    // Sixty empty days ending today, oldest first; only the last gets reviews and study time.
    for (int i = 59; i >= 0; --i)
        stats.days.append({today.addDays(-i), {}, 0});
    // The first of the four review counts holds all the reviews.
    stats.days.back().reviews = {reviews, 0, 0, 0};
    stats.days.back().studySeconds = studySeconds;
    stats.forecast = QList<int>(30, 0);
    stats.forecast[3] = due;
    StudyStatisticsForm form(stats, kColors);

    // The daily reviews, the forecast and the study time: each label is a whole number and no
    // two read the same, and the highest bar stays under the top.
    const QList<double> highest{double(reviews), double(due), studySeconds / 60.0};
    QList<double> seen;
    for (const QChartView *view : form.findChildren<QChartView *>()) {
        for (QAbstractAxis *a : view->chart()->axes(Qt::Vertical)) {
            const auto *axis = qobject_cast<QValueAxis *>(a);
            // Only axes labelled as whole numbers are checked.
            if (!axis || axis->labelFormat() != QStringLiteral("%d"))
                continue;
            const double step = axis->tickInterval();
            QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
            QCOMPARE(axis->min(), 0.0);
            // Whole steps of at least 1, a top that is a whole number of steps and at most five
            // steps keep every label distinct.
            QVERIFY2(step >= 1 && step == std::floor(step), qPrintable(QString::number(step)));
            QCOMPARE(std::fmod(axis->max(), step), 0.0);
            QVERIFY(axis->max() / step <= 5);
            seen << axis->max();
        }
    }
    // seen is matched to highest by index, in the order the chart views are found.
    QCOMPARE(seen.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(seen[i] > highest[i], qPrintable(QStringLiteral("%1 ≤ %2").arg(seen[i]).arg(highest[i])));
}

void TestStudyStatisticsForm::showsTheSentencesBesideTheWords_data()
{
    QTest::addColumn<int>("words");     // due in three days
    QTest::addColumn<int>("sentences"); // due that day too
    QTest::addColumn<int>("learning");  // sentences by state
    QTest::addColumn<int>("review");
    QTest::newRow("never typed a sentence") << 7 << 0 << 0 << 0;
    QTest::newRow("words and sentences on one day") << 7 << 5 << 2 << 3;
    QTest::newRow("sentences only") << 0 << 9 << 9 << 0;
    // Typed, but next due beyond the month: still counted, still named in the legend.
    QTest::newRow("sentences due later") << 4 << 0 << 0 << 2;
}

void TestStudyStatisticsForm::showsTheSentencesBesideTheWords()
{
    QFETCH(int, words);
    QFETCH(int, sentences);
    QFETCH(int, learning);
    QFETCH(int, review);
    ReviewStatistics stats;
    const QDate today(2026, 12, 14);
    for (int i = 59; i >= 0; --i)
        stats.days.append({today.addDays(-i), {}, 0});
    stats.forecast = QList<int>(30, 0);
    stats.forecast[3] = words;
    stats.sentenceForecast = QList<int>(30, 0);
    stats.sentenceForecast[3] = sentences;
    stats.sentenceLearningItems = learning;
    stats.sentenceReviewItems = review;
    stats.newItems = 20;
    stats.reviewItems = words;
    StudyStatisticsForm form(stats, kColors);
    // A sentence in learning or review makes the sentences show, even when none is due within the
    // month.
    const bool typed = learning + review > 0;

    QChart *forecast = nullptr;
    QChart *states = nullptr;
    for (const QChartView *view : form.findChildren<QChartView *>()) {
        // The two charts are found by their titles.
        if (view->chart()->title() == QStringLiteral("未来30天到期"))
            forecast = view->chart();
        else if (view->chart()->title().startsWith(QStringLiteral("单词状态")))
            states = view->chart();
    }
    QVERIFY(forecast && states);

    const QList<QAbstractSeries *> series = forecast->series();
    QCOMPARE(series.size(), 1);
    const auto *bars = qobject_cast<QStackedBarSeries *>(series[0]);
    QVERIFY(bars);
    QStringList names;
    for (const QBarSet *set : bars->barSets())
        names << set->label();
    // Words first, then sentences, and the sentences only once any have been typed.
    QCOMPARE(names, typed ? QStringList({QStringLiteral("单词"), QStringLiteral("句子")})
                          : QStringList({QStringLiteral("单词")}));
    QCOMPARE(bars->barSets()[0]->at(3), double(words));
    if (typed)
        QCOMPARE(bars->barSets()[1]->at(3), double(sentences));
    // Two sets need their names; one needs none.
    QCOMPARE(forecast->legend()->isVisible(), typed);
    const auto *axis = qobject_cast<QValueAxis *>(forecast->axes(Qt::Vertical).value(0));
    QVERIFY(axis);
    // The stacked bar on day 3 is words plus sentences, and the axis must rise above it.
    QVERIFY2(axis->max() > words + sentences, qPrintable(QString::number(axis->max())));

    // The text expected in the state chart's title when sentences have been typed.
    const QString line = QStringLiteral("句子：学习中 %1 个，复习中 %2 个").arg(learning).arg(review);
    if (typed)
        QVERIFY2(states->title().contains(line), qPrintable(states->title()));
    else
        QCOMPARE(states->title(), QStringLiteral("单词状态"));
}

// QTEST_MAIN creates the application and runs every private slot; the .moc include builds the
// meta-object code for the class defined in this .cpp file.
QTEST_MAIN(TestStudyStatisticsForm)
#include "test_studystatisticsform.moc"
