#include "review/fsrsfit.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

#include <benchmark/benchmark.h>

using namespace Fsrs;

namespace {

// The learner the simulated logs come from: a memory unlike the defaults, so that a fit
// has something to find.
const Parameters &truth()
{
    static const Parameters w = [] {
        Parameters p = defaultParameters();
        p[0] = 0.5;
        p[2] = 4.0;
        p[20] = 0.3;
        return p;
    }();
    return w;
}

const std::vector<ItemHistory> &history(int reviews)
{
    static std::map<int, std::vector<ItemHistory>> cache;
    auto it = cache.find(reviews);
    if (it == cache.end())
        it = cache.emplace(reviews, simulateHistory(truth(), defaultParameters(), reviews, 7)).first;
    return it->second;
}

// The whole fit as the program runs it on the learner's log: split, train, judge.
void BM_FitReviews(benchmark::State &state)
{
    const auto &items = history(int(state.range(0)));
    for (auto _ : state) {
        const FitResult result = fit(items);
        benchmark::DoNotOptimize(result.parameters);
    }
    state.counters["reviews"] = double(state.range(0));
}
BENCHMARK(BM_FitReviews)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass of the model over the log without gradients: the cost of the held-out check.
void BM_LogLossReviews(benchmark::State &state)
{
    const auto &items = history(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(logLoss(defaultParameters(), items));
}
BENCHMARK(BM_LogLossReviews)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The items the fit trains on and those it holds out, split as `fit` splits them.
struct Split
{
    std::vector<ItemHistory> training;
    std::vector<ItemHistory> heldOut;
};

Split split(const std::vector<ItemHistory> &items, int heldOutEvery)
{
    Split parts;
    for (size_t i = 0; i < items.size(); ++i)
        (int(i % heldOutEvery) == heldOutEvery - 1 ? parts.heldOut : parts.training).push_back(items[i]);
    return parts;
}

// The log as the reference reads it: "item,time,day,grade", one line per review, with the
// calendar day the program counts intervals in, so that both sides see the same intervals
// whatever the time zone.
bool writeReviewCsv(const QString &path, const std::vector<ItemHistory> &items)
{
    QByteArray out = "item,time,day,grade\n";
    for (size_t i = 0; i < items.size(); ++i) {
        for (const ReviewEvent &review : items[i]) {
            out += QByteArray::number(qulonglong(i)) + ',' + QByteArray::number(review.time) + ',' +
                   QByteArray::number(localDay(review.time)) + ',' + QByteArray::number(review.grade) + '\n';
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out) == out.size();
}

const char kInstallHint[] = "the fsrs-rs reference needs node (Debian: nodejs) and its package: "
                            "run \"npm install\" in tools/fsrs-reference";

// fsrs-rs, the open-source FSRS optimizer, through its Node binding in a long-lived node
// child (tools/fsrs-reference/fit.mjs): one "fit <csv>" a line, and it answers with the
// time of the fit call alone and the parameters it found.
class FsrsRs
{
public:
    struct Fit
    {
        double ms = 0;
        double cpuMs = 0;
        int predictions = 0; // the items fsrs-rs was given: one per review it predicts
        std::vector<double> parameters;
    };

    ~FsrsRs()
    {
        if (m_node.state() == QProcess::NotRunning)
            return;
        m_node.write("quit\n");
        if (!m_node.waitForFinished(5000))
            m_node.kill();
        m_node.waitForFinished(1000);
    }

    // Empty when the child is ready, else what is missing.
    QString start()
    {
        m_node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_node.start(QStringLiteral("node"), {QStringLiteral(FSRS_REFERENCE_SCRIPT)});
        if (!m_node.waitForStarted(10000))
            return QStringLiteral("node did not start; ") + QLatin1String(kInstallHint);
        QByteArray line = readLine(30000);
        if (line == "ready")
            return {};
        if (line.startsWith("error "))
            line.remove(0, 6);
        return QString::fromUtf8(line.isEmpty() ? QByteArray("no answer from node") : line) +
               QStringLiteral("; ") + QLatin1String(kInstallHint);
    }

    std::optional<Fit> fit(const QString &csv, QString *error)
    {
        m_node.write("fit " + QFile::encodeName(csv) + '\n');
        const QByteArray line = readLine(600000);
        const QList<QByteArray> words = line.split(' ');
        Fit result;
        bool ok = words.size() >= 4 && words[0] == "ok";
        if (ok)
            result.ms = words[1].toDouble(&ok);
        if (ok)
            result.cpuMs = words[2].toDouble(&ok);
        if (ok)
            result.predictions = words[3].toInt(&ok);
        for (qsizetype i = 4; ok && i < words.size(); ++i)
            result.parameters.push_back(words[i].toDouble(&ok));
        if (!ok) {
            *error = QStringLiteral("fsrs-rs answered: ") + QString::fromUtf8(line);
            return std::nullopt;
        }
        return result;
    }

private:
    QByteArray readLine(int timeoutMs)
    {
        while (!m_node.canReadLine()) {
            if (!m_node.waitForReadyRead(timeoutMs))
                return m_node.readAll().trimmed();
        }
        return m_node.readLine().trimmed();
    }

    QProcess m_node;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program's fit against fsrs-rs on the same simulated log, trial by trial in turn: the
// program's `fit` in this process on the whole log (it holds out every fifth item itself),
// then fsrs-rs in the node child on the items the program trains on, written to a CSV
// once. Each side is timed around its fit alone (fsrs-rs's time is measured in node and
// excludes reading the file and the start of node); one untimed round of each goes first.
// The Time column is the program's fit; the counters are medians over the trials:
// zv_ms (the program), fsrs_rs_ms and fsrs_rs_cpu_ms (all threads of the child during
// its fit), zv_per_fsrs_rs (their ratio), and the held-out log loss of the parameters each
// side found, beside that of the defaults both start from and of the parameters the log
// was simulated with. The two fits are not the same recipe: the program trains 16 epochs
// from the defaults; fsrs-rs first estimates the initial stabilities from the first
// reviews, trains 5 epochs with a pull towards the defaults, and keeps the best epoch.
void BM_FitBesideFsrsRs(benchmark::State &state)
{
    const auto &items = history(int(state.range(0)));
    const FitOptions options;
    const Split parts = split(items, options.heldOutEvery);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("training.csv"));
    if (!dir.isValid() || !writeReviewCsv(csv, parts.training)) {
        state.SkipWithError("could not write the review log for fsrs-rs");
        return;
    }
    FsrsRs reference;
    if (const QString error = reference.start(); !error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QString error;
    std::optional<FsrsRs::Fit> theirs = reference.fit(csv, &error);
    if (!theirs) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    FitResult ours = fit(items, defaultParameters(), options);

    std::vector<double> oursMs, theirsMs, theirsCpuMs;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        ours = fit(items, defaultParameters(), options);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        benchmark::DoNotOptimize(ours.fitted);
        state.SetIterationTime(took.count() / 1000);
        oursMs.push_back(took.count());

        theirs = reference.fit(csv, &error);
        if (!theirs) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        theirsMs.push_back(theirs->ms);
        theirsCpuMs.push_back(theirs->cpuMs);
    }
    if (theirs->predictions != ours.trainingReviews) {
        const QByteArray message =
            "the two fits were given different logs: " + QByteArray::number(ours.trainingReviews) +
            " predictions here, " + QByteArray::number(theirs->predictions) + " in fsrs-rs";
        state.SkipWithError(message.constData());
        return;
    }

    const double zvMs = median(oursMs);
    const double fsrsRsMs = median(theirsMs);
    state.counters["zv_ms"] = zvMs;
    state.counters["fsrs_rs_ms"] = fsrsRsMs;
    state.counters["fsrs_rs_cpu_ms"] = median(theirsCpuMs);
    state.counters["zv_per_fsrs_rs"] = fsrsRsMs > 0 ? zvMs / fsrsRsMs : 0;
    state.counters["train_predictions"] = ours.trainingReviews;

    QString label = QStringLiteral("medians of %1 trials: zv %2 ms, fsrs-rs %3 ms")
                        .arg(oursMs.size())
                        .arg(zvMs, 0, 'f', 1)
                        .arg(fsrsRsMs, 0, 'f', 1);
    if (theirs->parameters.size() == size_t(kParameterCount)) {
        Parameters w;
        std::copy(theirs->parameters.begin(), theirs->parameters.end(), w.begin());
        const double start = logLoss(defaultParameters(), parts.heldOut);
        const double zv = logLoss(ours.fitted, parts.heldOut);
        const double fsrsRs = logLoss(w, parts.heldOut);
        const double simulated = logLoss(truth(), parts.heldOut);
        state.counters["loss_start"] = start;
        state.counters["loss_zv"] = zv;
        state.counters["loss_fsrs_rs"] = fsrsRs;
        state.counters["loss_truth"] = simulated;
        label += QStringLiteral("; held-out log loss: defaults %1, zv %2, fsrs-rs %3, truth %4")
                     .arg(start, 0, 'f', 4)
                     .arg(zv, 0, 'f', 4)
                     .arg(fsrsRs, 0, 'f', 4)
                     .arg(simulated, 0, 'f', 4);
        if (!withinBounds(w))
            label += QStringLiteral(" (fsrs-rs parameters outside the program's bounds)");
    } else {
        label += QStringLiteral("; fsrs-rs gave %1 parameters, not FSRS-6's %2: losses not compared")
                     .arg(theirs->parameters.size())
                     .arg(kParameterCount);
    }
    state.SetLabel(label.toStdString());
}
BENCHMARK(BM_FitBesideFsrsRs)->Arg(10000)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FitBesideFsrsRs)->Arg(100000)->Iterations(9)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
