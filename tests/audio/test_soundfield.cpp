/*
 * Tests PlaySoundField, which plays a sound held in memory on a numbered player by writing it to a
 * hand-over file under the program folder's Temp and loading that file, or by loading it from
 * memory when the file cannot be written. It also tests EffectSound's rules for sounds played from
 * files in the program folder. HandOverSoundPlay logs each player call together with what the
 * hand-over file held at that moment, so the tests can check that stop, close, write, load,
 * volume, tempo and play come in a safe order. SoundFieldPlayback runs the same paths through a
 * real PlaybackService on a silent output driven by the test clock.
 */
#include "audio/audiooutput.h"
#include "audio/decoder.h"
#include "audio/effects.h"
#include "audio/playback.h"
#include "audio/soundfield.h"
#include "playbacktestsounds.h"
#include "settings/programfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Records the calls a sequence makes, with what the hand-over file held at each call,
// and holds a loaded file the way a player that reads as it plays would: from LoadFile to
// Close.
class HandOverSoundPlay final : public SoundPlay
{
public:
    // One logged call, turned into the "Name(player)" strings by calls().
    struct Call
    {
        QString what;
        int player;
        QByteArray handOver; // the hand-over file's bytes at the moment of the call
    };

    // Fails when the path is missing or the decoder reports an error; on success the path counts
    // as held until Close and the player is not yet busy.
    bool LoadFile(int player, const QString &path) override
    {
        log(QStringLiteral("LoadFile"), player);
        loadedPath = path;
        if (!QFileInfo::exists(path) || AudioDecoder::decodeFile(path).error.size())
            return false;
        held[player] = path;
        busy[player] = false;
        return true;
    }
    // Keeps the bytes so tests can compare them; the load succeeds only when they decode.
    bool LoadMemory(int player, QByteArray bytes) override
    {
        log(QStringLiteral("LoadMemory"), player);
        memory = bytes;
        return AudioDecoder::decode(bytes).ok();
    }
    bool LoadRecording(int player, const PcmBuffer &) override
    {
        log(QStringLiteral("LoadRecording"), player);
        return true;
    }
    void Play(int player) override
    {
        log(QStringLiteral("Play"), player);
        busy[player] = true;
    }
    void Stop(int player) override
    {
        log(QStringLiteral("Stop"), player);
        busy[player] = false;
    }
    void Close(int player) override
    {
        log(QStringLiteral("Close"), player);
        held[player].clear();
    }
    // A player counts as Playing only between Play and Stop.
    int GetState(int player) const override { return busy[player] ? Playing : Idle; }
    void SetVolume(int player, int volume) override
    {
        log(QStringLiteral("SetVolume %1").arg(volume), player);
    }
    void SetTempo(int player, double percent) override
    {
        log(QStringLiteral("SetTempo %1").arg(percent), player);
    }
    // The wave-picture calls are not part of the sequence and do nothing here.
    void PrepareWaveAnalysis(int, int) override {}
    quint64 AnalyseWave(int, int, int) override { return 0; }
    void CancelWaveAnalysis(int) override {}
    WavePicture RenderWave(int, int, int) const override { return {}; }
    void SetWaveColours(int, QRgb, QRgb) override {}
    bool hasSoundDevice() const override { return true; }

    // Formats each call as "Name(player)", for example "SetVolume 0(3)".
    QStringList calls() const
    {
        QStringList result;
        for (const Call &c : log_)
            result << QStringLiteral("%1(%2)").arg(c.what).arg(c.player);
        return result;
    }

    std::vector<Call> log_;
    // Indexed by player number, so player ids must stay below kPlayers.
    bool busy[kPlayers] = {};
    QString held[kPlayers];
    QString loadedPath;
    QByteArray memory;

private:
    // The file is read at the moment of the call; when it cannot be opened the entry holds empty
    // bytes.
    void log(const QString &what, int player)
    {
        QFile f(soundFieldFile());
        log_.push_back({what, player, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()});
    }
};

// Reads one of the prepared test sounds by name.
QByteArray field(const char *name)
{
    return TestSounds::read(TestSounds::path(QString::fromLatin1(name)));
}

class SoundFieldSequence : public ::testing::Test
{
protected:
    // Temp exists before each test, so the file route is available unless a test removes it.
    void SetUp() override { QDir().mkpath(program.folder() + QStringLiteral("Temp")); }
    TestProgram program;
    HandOverSoundPlay fake;
};

TEST_F(SoundFieldSequence, WritesTheHandOverFileThenLoadsSetsAndPlays)
{
    const QByteArray word = field("word.mp3");
    // Volume 0 and tempo 20 reach the player as SetVolume 0 and SetTempo 20, after the load and
    // before Play.
    EXPECT_EQ(PlaySoundField(fake, 3, word, 0, 20), SoundFieldRoute::FromFile);
    EXPECT_EQ(fake.calls(), (QStringList{"LoadFile(3)", "SetVolume 0(3)", "SetTempo 20(3)", "Play(3)"}));
    EXPECT_EQ(fake.log_.front().handOver, word) << "the file is complete before it is loaded";
    // The hand-over file sits at Temp/Sound.mp3 under the program folder.
    EXPECT_EQ(fake.loadedPath, program.folder() + QStringLiteral("Temp/Sound.mp3"));
}

// A second sound while the first plays: the player lets go of the file (Stop, Close)
// before the file is deleted and written again.
TEST_F(SoundFieldSequence, SecondSoundStopsAndClosesBeforeTheFileIsRewritten)
{
    const QByteArray first = field("word.mp3");
    const QByteArray second = field("sentence.mp3");
    PlaySoundField(fake, 3, first);
    fake.log_.clear();
    // Called without volume and tempo, the player still gets SetVolume 100 and SetTempo 0.
    PlaySoundField(fake, 3, second);
    ASSERT_EQ(fake.calls(), (QStringList{"Stop(3)", "Close(3)", "LoadFile(3)", "SetVolume 100(3)",
                                         "SetTempo 0(3)", "Play(3)"}));
    // During Stop and Close the file still holds the first sound, so it is rewritten only after
    // the player has let go.
    EXPECT_EQ(fake.log_[0].handOver, first) << "rewritten while the player still held it";
    EXPECT_EQ(fake.log_[1].handOver, first) << "rewritten while the player still held it";
    EXPECT_EQ(fake.log_[2].handOver, second);
}

TEST_F(SoundFieldSequence, PronunciationLessonsSetNeitherVolumeNorTempo)
{
    // std::nullopt for both skips the volume and tempo calls entirely.
    PlaySoundField(fake, 1, field("word.mp3"), std::nullopt, std::nullopt);
    EXPECT_EQ(fake.calls(), (QStringList{"LoadFile(1)", "Play(1)"}));
}

TEST_F(SoundFieldSequence, EmptyFieldStopsThePlayerAndPlaysNothing)
{
    PlaySoundField(fake, 3, field("word.mp3"));
    fake.log_.clear();
    // An empty field stops and closes the player, plays nothing and deletes the hand-over file.
    EXPECT_EQ(PlaySoundField(fake, 3, QByteArray()), SoundFieldRoute::Nothing);
    EXPECT_EQ(fake.calls(), (QStringList{"Stop(3)", "Close(3)"}));
    EXPECT_FALSE(QFileInfo::exists(soundFieldFile())) << "the previous sound's file stays behind";
}

// The hand-over file cannot be written: the field plays from memory, silently so.
TEST_F(SoundFieldSequence, FromMemoryWhenTheFileCannotBeWritten)
{
    const QByteArray word = field("word.mp3");
    const struct
    {
        const char *what;
        void (*breakTemp)(const QString &folder);
    } cases[] = {
        {"Temp removed",
         [](const QString &folder) { QDir(folder + QStringLiteral("Temp")).removeRecursively(); }},
        {"Temp is a file",
         [](const QString &folder) {
             QDir(folder + QStringLiteral("Temp")).removeRecursively();
             TestSounds::write(folder + QStringLiteral("Temp"), "not a folder");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both a leftover folder and a leftover file named Temp are removed, so each case starts
        // from nothing.
        QDir(program.folder() + QStringLiteral("Temp")).removeRecursively();
        QFile::remove(program.folder() + QStringLiteral("Temp"));
        c.breakTemp(program.folder());
        fake.log_.clear();
        EXPECT_EQ(PlaySoundField(fake, 3, word), SoundFieldRoute::FromMemory);
        EXPECT_EQ(fake.memory, word);
        EXPECT_TRUE(fake.calls().contains(QStringLiteral("Play(3)")));
        // Playing from memory must not create Temp as a side effect.
        EXPECT_FALSE(QFileInfo(program.folder() + QStringLiteral("Temp")).isDir()) << "the program made Temp";
        // Clears the fake's busy flag so the next case starts with an idle player.
        fake.Stop(3);
    }
}

TEST_F(SoundFieldSequence, DamagedFieldPlaysNothing)
{
    // Bytes that do not decode give Nothing and never reach Play.
    EXPECT_EQ(PlaySoundField(fake, 3, QByteArray("definitely not a sound")), SoundFieldRoute::Nothing);
    EXPECT_FALSE(fake.calls().contains(QStringLiteral("Play(3)")));
}

// "temp\sound.MP3" and "Temp\Sound.mp3" are one file: the one on disk is replaced.
TEST_F(SoundFieldSequence, HandOverFileMatchedWithoutLetterCase)
{
    // The folder and file are written in upper case; the sound must replace that file in place,
    // leaving it as the only entry.
    QDir(program.folder() + QStringLiteral("Temp")).removeRecursively();
    TestSounds::write(program.folder() + QStringLiteral("TEMP/SOUND.MP3"), "old");
    const QByteArray word = field("word.mp3");
    EXPECT_EQ(PlaySoundField(fake, 3, word), SoundFieldRoute::FromFile);
    const QStringList entries = QDir(program.folder() + QStringLiteral("TEMP")).entryList(QDir::Files);
    EXPECT_EQ(entries, QStringList{QStringLiteral("SOUND.MP3")});
    EXPECT_EQ(TestSounds::read(program.folder() + QStringLiteral("TEMP/SOUND.MP3")), word);
}

// With the real service on the silent output.
class SoundFieldPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(program.folder() + QStringLiteral("Temp"));
        service.start();
        // Records which player finished and when, by the test clock.
        QObject::connect(&service, &SoundPlay::SoundPlaybackDone, &service, [this](int player) {
            done.push_back(player);
            doneAt.push_back(program.clock.nowMs());
        });
    }
    TestProgram program;
    PlaybackService service{program.clock, std::make_unique<SilentOutput>(program.clock)};
    std::vector<int> done;
    std::vector<qint64> doneAt;
};

// Two sounds in quick succession on player 3: the file is rewritten while the first is
// still sounding (players keep nothing open), the first is answered once as stopped and
// the second plays to its end.
TEST_F(SoundFieldPlayback, TwoSoundsInQuickSuccession)
{
    const QByteArray first = field("sentence.mp3");
    const QByteArray second = field("word.mp3");
    ASSERT_EQ(PlaySoundField(service, 3, first), SoundFieldRoute::FromFile);
    // Right after loading, no open file contains Sound.mp3, so the file can be rewritten while the
    // first sound is still playing.
    EXPECT_TRUE(TestSounds::openFilesContaining(QStringLiteral("Sound.mp3")).isEmpty())
        << "the player holds the hand-over file";
    program.clock.advance(20);
    ASSERT_EQ(PlaySoundField(service, 3, second), SoundFieldRoute::FromFile);
    EXPECT_EQ(TestSounds::read(soundFieldFile()), second);
    program.clock.advance(10'000);
    ASSERT_EQ(done, (std::vector<int>{3, 3}));
    const qint64 secondLength = AudioDecoder::decode(second).pcm.durationMs();
    // The second sound starts at 20 ms, so its end minus 20 must match its decoded length within
    // 15 ms, while the first is reported stopped within one pump interval of 20 ms.
    EXPECT_NEAR(double(doneAt[1] - 20), double(secondLength), 15) << "the second sound did not play whole";
    EXPECT_LE(doneAt[0], 20 + PlaybackService::kPumpMs);
}

TEST_F(SoundFieldPlayback, WithoutTempEverySoundPlaysFromMemory)
{
    // Without Temp, three sounds in a row each play from memory for their full decoded length, and
    // Temp is never created.
    QDir(program.folder() + QStringLiteral("Temp")).removeRecursively();
    for (const char *name : {"word.mp3", "sentence.mp3", "word.mp3"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = field(name);
        done.clear();
        doneAt.clear();
        const qint64 start = program.clock.nowMs();
        ASSERT_EQ(PlaySoundField(service, 3, bytes, 0, 0), SoundFieldRoute::FromMemory);
        EXPECT_EQ(service.GetState(3), SoundPlay::Playing);
        program.clock.advance(10'000);
        ASSERT_EQ(done, std::vector<int>{3});
        EXPECT_NEAR(double(doneAt[0] - start), double(AudioDecoder::decode(bytes).pcm.durationMs()), 15);
    }
    EXPECT_FALSE(QFileInfo::exists(program.folder() + QStringLiteral("Temp")));
}

TEST_F(SoundFieldPlayback, DamagedFieldPlaysNothingAndSaysNothing)
{
    // Every 0xFF byte is zeroed; the result must be refused, leave the player idle and report no
    // end of playback.
    QByteArray damaged = field("word.mp3");
    for (char &b : damaged)
        if (quint8(b) == 0xFF)
            b = 0;
    EXPECT_EQ(PlaySoundField(service, 3, damaged), SoundFieldRoute::Nothing);
    EXPECT_EQ(service.GetState(3), SoundPlay::Idle);
    program.clock.advance(5000);
    EXPECT_TRUE(done.empty());
}

struct EffectCase
{
    const char *what;
    bool fileThere;
    EffectSound::Check check;
    EffectSound::Before before;
    QStringList calls;
    bool started;
};

// The effect-sound rules: the existence test skips a missing file before the player is
// touched; without it the load fails and nothing plays; the stop rule is the caller's.
TEST(EffectSounds, ExistenceTestAndStopRules)
{
    using Check = EffectSound::Check;
    using Before = EffectSound::Before;
    // A missing file with IfExists makes no player calls at all; with None the player is stopped
    // and closed and the load fails, so nothing plays; Before::Nothing leaves out the stop. The
    // file is written as OK.WAV but requested as ok.wav, and the present cases still play.
    const EffectCase cases[] = {
        {"present, tested, stopped",
         true,
         Check::IfExists,
         Before::Stop,
         {"Stop(2)", "LoadFile(2)", "Play(2)"},
         true},
        {"missing, tested", false, Check::IfExists, Before::Stop, {}, false},
        {"missing, untested",
         false,
         Check::None,
         Before::StopAndClose,
         {"Stop(2)", "Close(2)", "LoadFile(2)"},
         false},
        {"present, untested, no stop", true, Check::None, Before::Nothing, {"LoadFile(2)", "Play(2)"}, true},
    };
    for (const EffectCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program per case keeps one case's file from reaching the next.
        TestProgram program;
        if (c.fileThere)
            TestSounds::write(program.folder() + QStringLiteral("OK.WAV"),
                              TestSounds::wav(TestSounds::tone(22050, 1, 200, 880, 8000)));
        HandOverSoundPlay fake;
        EXPECT_EQ(EffectSound::play(fake, 2, QStringLiteral("ok.wav"), c.check, c.before), c.started);
        EXPECT_EQ(fake.calls(), c.calls);
    }
}

} // namespace
