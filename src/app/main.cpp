#include "audio/audioinputqt.h"
#include "audio/effects.h"
#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/spectrum.h"
#include "audio/spectrumfeed.h"
#include "base/clock.h"
#include "base/filedialogs.h"
#include "base/fonts.h"
#include "base/messenger.h"
#include "base/skin.h"
#include "base/widgetmessenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/librarybackups.h"
#include "moduletable.h"
#include "review/reviewstore.h"
#include "review/todayreview.h"
#include "review/walltime.h"
#include "settings/inifile.h"
#include "settings/learnerfolder.h"
#include "settings/programfolder.h"
#include "settings/settingskeys.h"
#include "settings/singlerun.h"
#include "shell/aboutform.h"
#include "shell/mainform.h"
#include "shell/shelltext.h"
#include "speech/phrasetable.h"
#include "speech/speechservice.h"
#include "userlib/userrecordings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace {

// What the learner's recording sounds like as it plays back shows in the live spectrum.
class SpectrumTap final : public MixerTap
{
public:
    explicit SpectrumTap(SpectrumFeed &feed)
        : m_feed(feed)
    {
    }
    void mixed(const std::int16_t *interleaved, std::int64_t frames, int channels, int sampleRate) override
    {
        m_feed.push(interleaved, frames, channels, sampleRate);
    }

private:
    SpectrumFeed &m_feed;
};

int run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Product::title());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    if (!FileDialogs::installQtTranslations(app))
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are missing: standard dialogs stay in English");

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("An Italian course for Chinese-speaking learners.\n\n"
                       "Where files live:\n"
                       "  The program folder holds the course databases, sounds, MuteData and Help. It is\n"
                       "  <prefix>/share/zorvani for an installed program, else the executable's folder.\n"
                       "  The learner's folder holds Config.ini, data/u_Data.dat, data/TempDB.dat,\n"
                       "  data/WZStrList.dat, Temp, Backup and the default MP3 output folder. It is\n"
                       "  $XDG_DATA_HOME/Zorvani意大利语 (normally ~/.local/share/Zorvani意大利语).\n"
                       "  Portable use: a writable program folder that holds a Config.ini keeps everything\n"
                       "  there, and so does a folder named with --program-folder or ZORVANI_HOME.\n"
                       "  On the first start a learner's files found in the program folder are copied to\n"
                       "  the learner's folder, checked, and used from there."));
    options.addHelpOption();
    const QCommandLineOption folderOption(
        QStringLiteral("program-folder"),
        QStringLiteral("Use another program folder, with everything in it."), QStringLiteral("folder"));
    options.addOption(folderOption);
    const QCommandLineOption checkOption(
        QStringLiteral("check-start"),
        QStringLiteral("Start as usual without the opening window, print where files live, and quit."));
    options.addOption(checkOption);
    options.process(app);
    if (options.isSet(folderOption))
        ProgramFolder::setPath(options.value(folderOption));
    const bool checkOnly = options.isSet(checkOption);

    const LearnerFolder::Outcome places = LearnerFolder::prepare();
    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::chinese(14));

    // A copy already running on these files (perhaps only its mini word window showing)
    // keeps them; a second one would overwrite its settings and progress.
    const SingleRun singleRun(LearnerFolder::path());
    if (!singleRun.acquired()) {
        const QString text = singleRun.cannotWrite() ? SingleRun::cannotWriteText(LearnerFolder::path())
                                                     : SingleRun::alreadyRunningText(LearnerFolder::path());
        if (checkOnly)
            QTextStream(stderr) << text << "\n";
        else
            QMessageBox::information(nullptr, Product::hintTitle(), text);
        return 1;
    }

    // What the start-up window prepares, in this order: the settings, the skin, the audio
    // services, the voice-name database, the work folder.
    IniFile settings(LearnerFolder::configFile());
    Skin::instance().apply(settings.read(Keys::SystemSet::SkinColor));

    Clock &clock = Clock::system();
    QtAudioInput audioInput;
    SoundRecorder recorder(audioInput, clock);
    recorder.Init();
    // Declared before the playback service so that it outlives the mixer that calls it.
    SpectrumTap spectrumTap(recorder.spectrum().playbackFeed());
    PlaybackService soundPlay(clock);
    soundPlay.setTap(2, &spectrumTap);
    // The learner hears their own recording on player 2, apart from the study sounds.
    recorder.SetPlayback({[&soundPlay](const PcmBuffer &recording) {
                              soundPlay.Stop(2);
                              soundPlay.LoadRecording(2, recording);
                              soundPlay.Play(2);
                          },
                          [&soundPlay] { soundPlay.Stop(2); },
                          [&soundPlay] { return soundPlay.GetState(2) != 0; }});
    WidgetMessenger messenger;
    ShellState state;
    Databases databases;
    CourseCatalogue catalogue(databases, messenger, CourseSecrets::coursePassword(&settings));
    catalogue.bindVoiceNames();
    emptyTempFolder(LearnerFolder::tempFolder());
    const FieldCodec codec(&settings);
    AppContext context{settings,   clock,  messenger,  state,    &databases,
                       &catalogue, &codec, &soundPlay, &recorder};
    context.playEffect = [&soundPlay](int player, const QString &file) {
        EffectSound::play(soundPlay, player, file);
    };
    ReviewStore reviews(databases, WallTime::system(), DbName::UserData);
    context.reviews = &reviews;
    TodayReview todayReview(reviews, databases, &codec, CourseSecrets::coursePassword(&settings));
    context.todayReview = &todayReview;
    TodayReview todaySentences(reviews, databases, &codec, CourseSecrets::coursePassword(&settings),
                               BookKind::Sentence);
    context.todaySentences = &todaySentences;
    catalogue.setTodayReviewMaker([&todayReview, &todaySentences, &databases](BookKind kind) {
        TodayReview &session = kind == BookKind::Word ? todayReview : todaySentences;
        session.setBooks(TodayReview::courseBooks(databases, kind));
        const QString file =
            QDir(LearnerFolder::tempFolder()).filePath(CourseCatalogue::todayReviewFileName(kind));
        if (const DbStatus status = session.build(file); !status.ok()) {
            qWarning("today's review: %s", qPrintable(status.text()));
            return QString();
        }
        return file;
    });

    if (!places.problem.isEmpty())
        messenger.inform(Product::hintTitle(),
                         places.problem +
                             QStringLiteral("\n本次仍使用程序文件夹中的学习资料，下次启动时再试。"),
                         Messenger::Icon::Warning);
    // Once a day, a copy of the learner's library before anything can change it. A large
    // library takes seconds: it is copied while the welcome window is up, and the main window,
    // which may write to it (and opens the databases), waits for the copy.
    LibraryBackups backups(settings, context.today);
    const QString libraryFile = backups.libraryFile();
    std::future<DbStatus> dailyCopy = LibraryBackups::takeDailyInBackground(std::move(backups));

    // Lives for the whole run: it is shown again from the help group.
    TAboutForm aboutForm(clock);
    if (!checkOnly && aboutForm.showModalOver(nullptr) != QDialog::Accepted)
        return 0;
    if (dailyCopy.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dailyCopy.wait();
        QApplication::restoreOverrideCursor();
    }
    const DbStatus dailyCheck = dailyCopy.get();
    if (!dailyCheck.ok())
        qWarning("automatic backup of the library failed: %s", qPrintable(dailyCheck.text()));

    TMainForm mainForm(context, &aboutForm, nullptr, defaultModules());
    messenger.setParent(&mainForm);

    // The learner's entries without recordings get them in the background, read like the
    // course: its reviewed Chinese readings come with the catalogue.
    PhraseTable phrases;
    if (const DbStatus read = loadPhraseTable(databases, &phrases); !read.ok())
        qWarning("the course's phrase readings could not be read: %s", qPrintable(read.text()));
    UserRecordings userRecordings(databases, codec, SpeechService::instance(),
                                  // A copy: the speech thread may still use it while this
                                  // function ends.
                                  [phrases](const QString &text, const QString &meaning) {
                                      return makeEntryRecordings(text, meaning, phrases);
                                  });
    context.learnerEntriesChanged = [&userRecordings, &settings] {
        userRecordings.setEnabled(settings.read(Keys::SystemSet::UserSpeech));
        userRecordings.wake();
    };
    const auto forgetRecordings = qScopeGuard([&context] { context.learnerEntriesChanged = nullptr; });
    QObject::connect(&userRecordings, &UserRecordings::progressed, &mainForm,
                     [&mainForm](int done, int total) {
                         mainForm.showBackgroundWork(UserRecordings::progressText(done, total));
                     });
    QObject::connect(&userRecordings, &UserRecordings::finished, &mainForm,
                     [&mainForm] { mainForm.showBackgroundWork({}); });
    QObject::connect(&userRecordings, &UserRecordings::failed, &mainForm, [&messenger](const QString &text) {
        messenger.inform(Product::hintTitle(), text, Messenger::Icon::Warning);
    });
    soundPlay.start(); // after the main window listens for a missing device
    mainForm.show();
    // A damaged library would show as empty units and failing saves, one screen at a time:
    // say it once, at the start, and lead to the copies it can be restored from.
    if (LibraryBackups::isDamage(dailyCheck)) {
        const QString text = LibraryBackups::damagedText(libraryFile);
        if (checkOnly)
            QTextStream(stderr) << text << "\n";
        else
            QTimer::singleShot(0, &mainForm, [&messenger, &mainForm, text] {
                if (messenger.ask(Product::hintTitle(), text, Messenger::Icon::Warning))
                    mainForm.Restore_SpeedButtonClick();
            });
    }
    if (!checkOnly)
        QTimer::singleShot(0, &mainForm, [&context] { context.learnerEntriesChanged(); });
    if (checkOnly) {
        // The whole start has run; say where everything is and leave once the window is up.
        QTextStream out(stdout);
        out << "program folder: " << ProgramFolder::path() << "\n"
            << "learner's folder: " << LearnerFolder::path() << "\n"
            << "settings: " << settings.fileName() << "\n";
        out.flush();
        // exit, not quit: quit would ask the main window, which asks the learner.
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const int code = run(argc, argv);
    // Everything of ours is saved and closed by now. Qt Multimedia closes its PulseAudio
    // connection in an exit handler that races the connection's own thread: a device event
    // arriving then aborts the process inside libpulse. Ending here skips those handlers.
    std::fflush(nullptr);
    std::_Exit(code);
}
