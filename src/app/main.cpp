#include "audio/audioinputqt.h"
#include "audio/effects.h"
#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/spectrum.h"
#include "audio/spectrumfeed.h"
#include "coursedata/catalogue.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "review/reviewstore.h"
#include "review/walltime.h"
#include "settings/inifile.h"
#include "settings/programfolder.h"
#include "settings/settingskeys.h"
#include "shell/aboutform.h"
#include "shell/clock.h"
#include "shell/fonts.h"
#include "shell/mainform.h"
#include "shell/messenger.h"
#include "shell/shelltext.h"
#include "shell/skin.h"
#include "shell/widgetmessenger.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Product::title());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));

    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption folderOption(QStringLiteral("program-folder"),
                                          QStringLiteral("Use another program folder."),
                                          QStringLiteral("folder"));
    options.addOption(folderOption);
    options.process(app);
    if (options.isSet(folderOption))
        ProgramFolder::setPath(options.value(folderOption));

    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::chinese(14));

    // What the start-up window prepares, in this order: the settings, the skin, the audio
    // services, the voice-name database, the work folder.
    IniFile settings(ProgramFolder::file(QStringLiteral("Config.ini")));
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
    emptyTempFolder(ProgramFolder::file(QStringLiteral("Temp")));
    const FieldCodec codec(&settings);
    AppContext context{settings, clock, messenger, state, &databases, &catalogue, &codec, &soundPlay, &recorder};
    context.playEffect = [&soundPlay](int player, const QString &file) { EffectSound::play(soundPlay, player, file); };
    ReviewStore reviews(databases, WallTime::system(), DbName::UserData);
    context.reviews = &reviews;

    // Lives for the whole run: it is shown again from the help group.
    TAboutForm aboutForm(clock);
    if (aboutForm.showModalOver(nullptr) != QDialog::Accepted)
        return 0;

    TMainForm mainForm(context, &aboutForm);
    messenger.setParent(&mainForm);
    soundPlay.start(); // after the main window listens for a missing device
    mainForm.show();
    return QApplication::exec();
}
