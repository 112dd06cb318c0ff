/*
 * Dispatches the zvcourse command line. A "synth-worker" argument turns the process into a speech
 * worker before any Qt application exists. Otherwise main creates a QGuiApplication for "build"
 * (offscreen unless QT_QPA_PLATFORM is set) or a QCoreApplication for everything else, and hands
 * the remaining arguments to build or inspect. Both of these read "--name value" options through
 * parseOptions, which reports problems through usage. The exit code is 0 on success, 1 when a
 * build fails, 2 on a usage error, and otherwise whatever Inspector::run returns.
 */
#include "coursebuilder.h"
#include "inspector.h"
#include "speech.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

const char kUsage[] =
    "usage:\n"
    "  zvcourse build --course DIR --out PROGRAM_FOLDER [--cache DIR] [--jobs N]\n"
    "  zvcourse inspect --program PROGRAM_FOLDER [books | lesson NAME | check-audio | check-speech |\n"
    "                   summary]\n";

// Writes the optional problem and then the usage text to err, and returns 2 so that a caller can
// return its result directly as the exit code.
int usage(QTextStream &err, const QString &problem = {})
{
    if (!problem.isEmpty())
        err << "zvcourse: " << problem << "\n";
    err << kUsage;
    return 2;
}

// "--name value" options; everything else stays in order as positional arguments.
bool parseOptions(const QStringList &arguments, const QStringList &known, QHash<QString, QString> &options,
                  QStringList &positional, QTextStream &err)
{
    // The word after an option name is always taken as its value, even if it starts with "--":
    // "--out --jobs" sets out to "--jobs". A repeated option keeps its last value, because insert
    // replaces the earlier one.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!argument.startsWith(QStringLiteral("--"))) {
            positional << argument;
            continue;
        }
        const QString name = argument.mid(2);
        if (!known.contains(name)) {
            // The code that usage returns is dropped here; on false, the callers return 2
            // themselves.
            usage(err, QStringLiteral("unknown option %1").arg(argument));
            return false;
        }
        if (i + 1 >= arguments.size()) {
            usage(err, QStringLiteral("%1 needs a value").arg(argument));
            return false;
        }
        options.insert(name, arguments[++i]);
    }
    return true;
}

int build(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QHash<QString, QString> options;
    QStringList positional;
    if (!parseOptions(arguments,
                      {QStringLiteral("course"), QStringLiteral("out"), QStringLiteral("cache"),
                       QStringLiteral("jobs")},
                      options, positional, err))
        return 2;
    if (!positional.isEmpty())
        return usage(err, QStringLiteral("unexpected %1").arg(positional.first()));
    BuildOptions build;
    build.courseFolder = options.value(QStringLiteral("course"));
    build.programFolder = options.value(QStringLiteral("out"));
    build.cacheFolder = options.value(QStringLiteral("cache"));
    // With more than one job, copies of this program synthesize side by side.
    build.workerProgram = QCoreApplication::applicationFilePath();
    // Only --cache may be left out; its path then stays empty.
    if (build.courseFolder.isEmpty() || build.programFolder.isEmpty())
        return usage(err, QStringLiteral("build needs --course and --out"));
    if (options.contains(QStringLiteral("jobs"))) {
        bool ok = false;
        // "--jobs x" fails through ok and "--jobs 0" fails the range check. Without --jobs,
        // build.jobs keeps whatever BuildOptions starts with.
        build.jobs = options.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || build.jobs < 1 || build.jobs > 64)
            return usage(err, QStringLiteral("--jobs takes a number from 1 to 64"));
    }
    // Each progress line is written with Qt::endl, which flushes, so progress shows while the
    // build is still running.
    const BuildReport report =
        CourseBuilder::build(build, [&out](const QString &line) { out << line << Qt::endl; });
    // Warnings go to standard output and never change the exit code; any errors go to standard
    // error.
    for (const QString &warning : report.warnings)
        out << "note: " << warning << "\n";
    for (const QString &error : report.errors)
        err << error << "\n";
    if (!report.ok) {
        err << "zvcourse: " << report.errors.size() << (report.errors.size() == 1 ? " error" : " errors")
            << "; the program folder was left as it was\n";
        return 1;
    }
    return 0;
}

int inspect(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QHash<QString, QString> options;
    QStringList positional;
    if (!parseOptions(arguments, {QStringLiteral("program")}, options, positional, err))
        return 2;
    if (!options.contains(QStringLiteral("program")))
        return usage(err, QStringLiteral("inspect needs --program"));
    // The first positional word is the command and the rest become its arguments, so "lesson NAME"
    // gives the command "lesson" and the arguments ["NAME"]. With no positional word, an empty
    // command is passed on.
    const QString command = positional.isEmpty() ? QString() : positional.takeFirst();
    return Inspector::run(options.value(QStringLiteral("program")), command, positional, out, err);
}

// The offscreen platform asks for a runtime folder it never uses; its complaint would show
// in every build log.
QtMessageHandler g_standardHandler = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only the runtime-folder complaint is dropped. Every other message goes to the handler that
    // was installed before, or, when there was none, straight to stderr in Qt's log format.
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_standardHandler)
        g_standardHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char **argv)
{
    // A worker of a parallel build: no Qt application, nothing on standard output but replies.
    if (argc == 2 && qstrcmp(argv[1], "synth-worker") == 0)
        return Speech::serveWorker();

    // Pictures are rendered without a screen; the inspection needs no graphics at all.
    const bool building = argc > 1 && qstrcmp(argv[1], "build") == 0;
    // Installed before the application object is created, so messages raised while it starts
    // already pass through the filter.
    g_standardHandler = qInstallMessageHandler(quietMessages);
    // A platform the caller has already set is left alone.
    if (building && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(building ? new QGuiApplication(argc, argv)
                                                   : new QCoreApplication(argc, argv));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == u"--help" || arguments.first() == u"-h") {
        out << kUsage;
        // Running with no arguments at all is a usage error (2), while an explicit --help or -h
        // succeeds (0).
        return arguments.isEmpty() ? 2 : 0;
    }
    const QString command = arguments.takeFirst();
    int code = 2;
    if (command == u"build")
        code = build(arguments, out, err);
    else if (command == u"inspect")
        code = inspect(arguments, out, err);
    else
        code = usage(err, QStringLiteral("unknown command %1").arg(command));
    out.flush();
    err.flush();
    return code;
}
