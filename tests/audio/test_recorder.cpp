/*
 * Exercises SoundRecorder against a FakeAudioInput that lists three devices and a ManualClock
 * whose advance() is what fires the recorder's timers, so every tick and deferred notification
 * happens only when a test moves the clock. The fixture collects the duration ticks, finalisation
 * codes and playback calls into vectors, and `events` keeps their order across the three. The
 * playback hooks stand in for a player: the recorder starts and stops it through them and reads
 * its state back through `playing`. The tests cover device and source listing, per-source volume,
 * the duration ticks, the stop chosen for each state, finalisation codes, format conversion and
 * the live spectrum.
 */
#include "audio/recorder.h"
#include "recording_fakeinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Rising zero crossings per second of the first channel: the frequency of a clean sine.
double crossingHz(const PcmBuffer &pcm)
{
    // Counts only the first channel of each frame (index f * channels), so a stereo sine is
    // measured once.
    int rising = 0;
    for (std::int64_t f = 1; f < pcm.frames(); ++f)
        if (pcm.samples[std::size_t((f - 1) * pcm.channels)] < 0 &&
            pcm.samples[std::size_t(f * pcm.channels)] >= 0)
            ++rising;
    // Scales the count by sampleRate / frames to get crossings per second: 220 rising crossings
    // over 22050 frames at 44100 Hz give 440.
    return rising * double(pcm.sampleRate) / double(pcm.frames());
}

class RecorderTest : public ::testing::Test
{
protected:
    RecorderTest()
        : recorder(input, clock)
    {
        // Each entry is an id, a display name, its source names and a flag; hdmi's false flag is
        // the device the tests below find without an input level.
        input.list = {
            {"mic", QStringLiteral("内置麦克风"), {QStringLiteral("麦克风")}, true},
            {"usb", QStringLiteral("USB Headset"), {QStringLiteral("Mic"), QStringLiteral("Line")}, true},
            {"hdmi", QStringLiteral("HDMI"), {QStringLiteral("HDMI")}, false}};
        recorder.Init();
        // `events` is pushed alongside each vector so a test can check the order of notifications,
        // as the listening test does with "finalised" before "play".
        QObject::connect(&recorder, &SoundRecorder::RecordingDuration, [this](qint64 ms) {
            ticks.push_back(ms);
            events.push_back("tick");
        });
        QObject::connect(&recorder, &SoundRecorder::RecordingFinalizationDone, [this](int code) {
            finalised.push_back(code);
            events.push_back("finalised");
        });
        // The three hooks are: play this buffer, stop, and ask whether still playing; the recorder
        // reads its Playing state through the third, so setting `playing` to false is how a test
        // makes playback end.
        recorder.SetPlayback({[this](const PcmBuffer &pcm) {
                                  played.push_back(pcm);
                                  playing = true;
                                  events.push_back("play");
                              },
                              [this] {
                                  // Counted so the stop-by-state table can check the player is
                                  // stopped exactly once, and only for the Playback stop.
                                  ++playerStops;
                                  playing = false;
                              },
                              [this] { return playing; }});
    }

    // Starts on device 0, delivers `samples` and lets `ms` of clock time pass.
    void record(const std::vector<std::int16_t> &samples, qint64 ms = 200)
    {
        // An ASSERT here only returns from this helper, not from the calling test. With the
        // default 200 ms the clock fires four 50 ms ticks.
        ASSERT_EQ(recorder.StartRecording(0, 0), SoundRecorder::Started);
        input.deliver(samples);
        clock.advance(ms);
    }

    // Declared before `recorder` so both exist when the constructor's initialiser list hands them
    // to it; moving them below would pass unconstructed objects.
    ManualClock clock;
    FakeAudioInput input;
    SoundRecorder recorder;
    std::vector<qint64> ticks;
    std::vector<int> finalised;
    std::vector<PcmBuffer> played;
    std::vector<std::string> events;
    bool playing = false;
    int playerStops = 0;
};

TEST_F(RecorderTest, DevicesAndSourcesAreTheSystemsAndFollowItsChanges)
{
    ASSERT_EQ(recorder.GetInputDeviceCount(), 3);
    EXPECT_EQ(recorder.GetInputDeviceName(0), QStringLiteral("内置麦克风"));
    EXPECT_EQ(recorder.GetInputDeviceName(1), QStringLiteral("USB Headset"));
    EXPECT_EQ(recorder.GetInputChannelCount(0), 1);
    EXPECT_EQ(recorder.GetInputChannelCount(1), 2);
    EXPECT_EQ(recorder.GetInputChannelName(1, 1), QStringLiteral("Line"));
    // A source index past the device's last source gives an empty name rather than failing.
    EXPECT_EQ(recorder.GetInputChannelName(1, 2), QString());
    // The current source stays 0 until a recording is started on another one, and is then
    // remembered after the stop.
    EXPECT_EQ(recorder.GetCurrentInputChannel(1), 0);
    EXPECT_EQ(recorder.ChannelVolumeUnavailable(0, 0), 0);
    // Device 2 is hdmi, whose flag is false in the fixture list.
    EXPECT_NE(recorder.ChannelVolumeUnavailable(2, 0), 0); // no input level
    EXPECT_NE(recorder.ChannelVolumeUnavailable(0, 1), 0); // no such source

    ASSERT_EQ(recorder.StartRecording(1, 1), SoundRecorder::Started);
    EXPECT_EQ(input.startedId, "usb");
    EXPECT_EQ(input.startedSource, 1);
    recorder.StopGeneral();
    EXPECT_EQ(recorder.GetCurrentInputChannel(1), 1);

    // The count and names change without calling Init again, so the recorder reads the input's
    // list at each query.
    input.list.removeFirst();
    EXPECT_EQ(recorder.GetInputDeviceCount(), 2);
    EXPECT_EQ(recorder.GetInputDeviceName(0), QStringLiteral("USB Headset"));
}

TEST_F(RecorderTest, DeviceThatCannotBeOpenedKeepsThePreviousOne)
{
    // OpenInputDevice returns 0 on success and nonzero on refusal.
    ASSERT_EQ(recorder.OpenInputDevice(1), 0);
    EXPECT_EQ(recorder.CurrentInputDevice(), 1);

    // Device 2 is refused because it is inaccessible and device 9 because it is past the end of
    // the list; both leave device 1 open with the same message.
    input.inaccessible.insert("hdmi");
    for (quint16 refused : {quint16(2), quint16(9)}) {
        SCOPED_TRACE(refused);
        EXPECT_NE(recorder.OpenInputDevice(refused), 0);
        EXPECT_EQ(recorder.LastErrorText(), QStringLiteral("The selected device is not accessible"));
        EXPECT_EQ(recorder.CurrentInputDevice(), 1);
    }

    // Recording "from the opened device" still uses the one that opened.
    ASSERT_EQ(recorder.StartRecordingPcm(44100, 2, 16), SoundRecorder::Started);
    EXPECT_EQ(input.startedId, "usb");
    // A successful start clears the error text left by the refused opens.
    EXPECT_TRUE(recorder.LastErrorText().isEmpty());
}

TEST_F(RecorderTest, VolumeIsKeptPerSourceAndReachesARunningRecording)
{
    // Every source starts at kMaxVolume until set.
    EXPECT_EQ(recorder.GetChannelVolume(1, 0), SoundRecorder::kMaxVolume);
    recorder.SetChannelVolume(1, 0, 30);
    recorder.SetChannelVolume(1, 1, 80);
    recorder.SetChannelVolume(2, 0, 10); // no input level: ignored
    EXPECT_EQ(recorder.GetChannelVolume(1, 0), 30);
    EXPECT_EQ(recorder.GetChannelVolume(1, 1), 80);
    EXPECT_EQ(recorder.GetChannelVolume(2, 0), SoundRecorder::kMaxVolume);

    ASSERT_EQ(recorder.StartRecording(1, 0), SoundRecorder::Started);
    ASSERT_NE(input.active, nullptr);
    // A volume of 30 reaches the running input as 0.30.
    EXPECT_DOUBLE_EQ(input.active->volume, 0.30);
    recorder.SetChannelVolume(1, 1, 20); // another source: the recording is not touched
    EXPECT_DOUBLE_EQ(input.active->volume, 0.30);
    recorder.SetChannelVolume(1, 0, 55);
    EXPECT_DOUBLE_EQ(input.active->volume, 0.55);
    // Values above the maximum are clamped to kMaxVolume, not stored as given.
    recorder.SetChannelVolume(1, 0, 400);
    EXPECT_EQ(recorder.GetChannelVolume(1, 0), SoundRecorder::kMaxVolume);
}

TEST_F(RecorderTest, DurationTicksEveryFiftyMillisecondsAndFinalisationComesOnce)
{
    const auto samples = sineSamples(440, 44100, 2, 0.5);
    ASSERT_EQ(recorder.StartRecording(0, 0), SoundRecorder::Started);
    // The recorder stays Starting until the clock first moves after data arrives.
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Starting);
    input.deliver(samples);
    clock.advance(50);
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Recording);
    clock.advance(950);

    // 50 + 950 ms of clock give 1000 / 50 = 20 ticks, carrying 50, 100, ... 1000.
    ASSERT_EQ(ticks.size(), 20u);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], qint64(i + 1) * 50);

    EXPECT_EQ(recorder.StopByState(false), SoundRecorder::StopOperation::Recording);
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Finalising);
    EXPECT_TRUE(finalised.empty()) << "the notification comes after the stop call returns";
    // One millisecond of clock is enough to deliver the deferred finalisation.
    clock.advance(1);
    EXPECT_EQ(finalised, std::vector<int>{SoundRecorder::FinalizedOk});
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Holding);
    EXPECT_EQ(recorder.recording().sampleRate, 44100);
    EXPECT_EQ(recorder.recording().channels, 2);
    EXPECT_EQ(recorder.recording().samples, samples);

    // Once Holding, neither time passing nor another stop brings a second finalisation or more
    // ticks.
    clock.advance(5000);
    recorder.StopGeneral();
    EXPECT_EQ(finalised.size(), 1u);
    EXPECT_EQ(ticks.size(), 20u);
}

TEST_F(RecorderTest, PausedTimeIsNeitherTickedNorCounted)
{
    record(sineSamples(440, 44100, 2, 0.1), 200);
    recorder.PauseRecording();
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Paused);
    EXPECT_TRUE(input.active->suspended);
    const std::size_t before = ticks.size();
    clock.advance(1000);
    EXPECT_EQ(ticks.size(), before);
    // 200 ms recorded before the pause; the 1000 ms paused add nothing, so the next tick after 100
    // ms more says 300.
    EXPECT_EQ(recorder.elapsedMs(), 200);

    recorder.ResumeRecording();
    EXPECT_FALSE(input.active->suspended);
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Recording);
    clock.advance(100);
    EXPECT_EQ(ticks.back(), 300);
}

// State numbers as the case table below reaches them: 0 idle, 1 starting, 2 holding, 3 recording,
// 4 paused, 5 playing, 7 finalising; 11 and -1 lie outside and get None. The paused flag changes
// the result only for state 4.
TEST(RecorderStopTable, EachStateHasItsStop)
{
    using Op = SoundRecorder::StopOperation;
    struct Row
    {
        int state;
        Op general; // the recording buttons of most modules
        Op paused;  // the phonetic lesson, and listen buttons of the repeater and word memorising
    };
    const Row rows[] = {
        {0, Op::None, Op::None},           {1, Op::General, Op::General},  {2, Op::None, Op::None},
        {3, Op::Recording, Op::Recording}, {4, Op::General, Op::Paused},   {5, Op::Playback, Op::Playback},
        {6, Op::Playback, Op::Playback},   {7, Op::General, Op::General},  {8, Op::General, Op::General},
        {9, Op::General, Op::General},     {10, Op::General, Op::General}, {11, Op::None, Op::None},
        {-1, Op::None, Op::None},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(SoundRecorder::StopOperationFor(row.state, false), row.general);
        EXPECT_EQ(SoundRecorder::StopOperationFor(row.state, true), row.paused);
    }
}

TEST_F(RecorderTest, StoppingByStateFromEveryStateTheRecorderReaches)
{
    using Op = SoundRecorder::StopOperation;
    const auto tone = sineSamples(440, 44100, 2, 0.2);
    // Each case reaches a state, stops it once, then checks the state and finalisations right
    // after the call and again after 100 ms of clock.
    struct Case
    {
        const char *name;
        std::function<void()> reach;
        int state;
        bool pausedByStopPaused;
        Op op;
        int stateAfter;
        std::size_t finalisedAtOnce; // before the clock moves on
        int stateLater;
        // The whole list of codes by the later check, including any delivered at once.
        std::vector<int> finalisedLater;
    };
    // For example "recording": the stop is Op::Recording, the state becomes 7 with nothing
    // delivered yet, and 100 ms later it is Holding with code 0; "paused, by StopGeneral" instead
    // finalises during the call and lands in Holding directly.
    const std::vector<Case> cases = {
        {"idle", [] {}, 0, false, Op::None, 0, 0, 0, {}},
        {"starting",
         [&] { recorder.StartRecording(0, 0); },
         1,
         false,
         Op::General,
         0,
         1,
         0,
         {SoundRecorder::FinalizedEmpty}},
        {"holding",
         [&] {
             // Reaching Holding finalises this recording, so its code is cleared to count only
             // what the stop under test delivers.
             record(tone);
             recorder.StopGeneral();
             finalised.clear();
         },
         2,
         false,
         Op::None,
         2,
         0,
         2,
         {}},
        {"recording", [&] { record(tone); }, 3, false, Op::Recording, 7, 0, 2, {0}},
        {"paused, by StopPaused",
         [&] {
             record(tone);
             recorder.PauseRecording();
         },
         4,
         true,
         Op::Paused,
         7,
         0,
         2,
         {0}},
        {"paused, by StopGeneral",
         [&] {
             record(tone);
             recorder.PauseRecording();
         },
         4,
         false,
         Op::General,
         2,
         1,
         2,
         {0}},
        {"playing",
         [&] {
             record(tone);
             // Listening during a recording finalises it first, so that code is cleared too.
             recorder.PlayRecording();
             finalised.clear();
         },
         5,
         false,
         Op::Playback,
         2,
         0,
         2,
         {}},
        {"finalising",
         [&] {
             record(tone);
             // StopRecording leaves the recorder finalising (state 7) with the code still pending.
             recorder.StopRecording();
         },
         7,
         false,
         Op::General,
         2,
         1,
         2,
         {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets between cases: stop whatever runs, drop the recording and move the clock so
        // pending notifications from the last case come out before they are cleared.
        recorder.StopGeneral();
        recorder.FreeRecording();
        clock.advance(10);
        finalised.clear();
        playing = false;
        playerStops = 0;

        c.reach();
        ASSERT_EQ(recorder.GetState(), c.state);
        EXPECT_EQ(recorder.StopByState(c.pausedByStopPaused), c.op);
        EXPECT_EQ(recorder.GetState(), c.stateAfter);
        EXPECT_EQ(finalised.size(), c.finalisedAtOnce);
        // Only the Playback stop may call the player's stop hook.
        EXPECT_EQ(playerStops, c.op == Op::Playback ? 1 : 0);
        clock.advance(100);
        EXPECT_EQ(recorder.GetState(), c.stateLater);
        EXPECT_EQ(finalised, c.finalisedLater);
    }
}

// The pronunciation lessons stop a recording from their duration handler once it has
// run past 3500 ms, in the middle of the recorder's own tick.
TEST_F(RecorderTest, StoppingFromTheDurationHandlerEndsTheTicks)
{
    // Connected after the fixture's own handler, so each tick is recorded before this one may
    // stop. Ticks come in steps of 50, so 3550 is the first above 3500: 3550 / 50 = 71 ticks, and
    // none follow though the clock runs on to 10 s.
    QObject::connect(&recorder, &SoundRecorder::RecordingDuration, [this](qint64 ms) {
        if (ms > 3500)
            recorder.StopByState(false);
    });
    record(sineSamples(440, 44100, 2, 4.0), 10'000);
    EXPECT_EQ(ticks.back(), 3550);
    EXPECT_EQ(ticks.size(), 71u);
    EXPECT_EQ(finalised, std::vector<int>{SoundRecorder::FinalizedOk});
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Holding);
}

TEST_F(RecorderTest, ListeningWhileRecordingStopsFinalisesAndThenPlays)
{
    const auto tone = sineSamples(440, 44100, 2, 0.3);
    record(tone);
    events.clear();
    // Both the finalisation and the start of playback happen inside this call, in that order.
    EXPECT_EQ(recorder.PlayRecording(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"finalised", "play"}));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].samples, tone);
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Playing);
    playing = false; // the player reached the end
    // The state follows the player's answer at once, without the clock moving.
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Holding);
    clock.advance(100);
    // The finalisation delivered during PlayRecording is not delivered again later.
    EXPECT_EQ(finalised.size(), 1u);
}

TEST_F(RecorderTest, FreedRecordingStopsListeningAndPlaysNothingAfterwards)
{
    record(sineSamples(440, 44100, 2, 0.3));
    recorder.StopRecording();
    clock.advance(1);
    ASSERT_EQ(recorder.PlayRecording(), 0);
    // Freeing while listening stops the player once and returns to Idle, after which PlayRecording
    // fails and plays nothing.
    recorder.FreeRecording();
    EXPECT_EQ(playerStops, 1);
    EXPECT_FALSE(recorder.hasRecording());
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Idle);
    EXPECT_NE(recorder.PlayRecording(), 0);
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(RecorderTest, NewRecordingDeliversThePendingFinalisationAndReplacesTheLast)
{
    const auto first = sineSamples(440, 44100, 2, 0.2);
    const auto second = sineSamples(880, 44100, 2, 0.1);
    record(first);
    recorder.StopRecording();
    ASSERT_TRUE(finalised.empty());
    // Starting again delivers the finalisation still pending from the last stop during this call,
    // and drops that recording.
    ASSERT_EQ(recorder.StartRecording(0, 0), SoundRecorder::Started);
    EXPECT_EQ(finalised, std::vector<int>{0});
    EXPECT_FALSE(recorder.hasRecording());
    input.deliver(second);
    clock.advance(100);
    recorder.StopRecording();
    clock.advance(1);
    EXPECT_EQ(finalised, (std::vector<int>{0, 0}));
    EXPECT_EQ(recorder.recording().samples, second);
}

TEST_F(RecorderTest, FailedStartsLeaveTheRecorderIdleWithAMessage)
{
    struct Case
    {
        const char *name;
        std::function<int()> start;
        int result;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no device at all",
         [&] {
             input.list.clear();
             recorder.Init();
             return recorder.StartRecording(0, 0);
         },
         SoundRecorder::NoDevice, QStringLiteral("没有找到录音设备")},
        {"device refuses",
         [&] {
             input.refusesStart.insert("mic");
             return recorder.StartRecording(0, 0);
         },
         SoundRecorder::DeviceFailed, RecorderText::cannotStart()},
        {"8-bit recording", [&] { return recorder.StartRecordingPcm(44100, 2, 8); }, SoundRecorder::BadFormat,
         RecorderText::badFormat()},
    };
    // Kept so each case starts from the full three-device list, since the first case empties it.
    const auto devices = input.list;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        input.list = devices;
        input.refusesStart.clear();
        recorder.Init();
        EXPECT_EQ(c.start(), c.result);
        EXPECT_EQ(recorder.LastErrorText(), c.message);
        EXPECT_EQ(recorder.GetState(), SoundRecorder::Idle);
        // A failed start leaves no timer running: a second of clock brings neither ticks nor
        // finalisation.
        clock.advance(1000);
        EXPECT_TRUE(ticks.empty());
        EXPECT_TRUE(finalised.empty());
        EXPECT_EQ(recorder.StopByState(false), SoundRecorder::StopOperation::None);
        // Prepare clears the error text left by the failed start.
        recorder.Prepare();
        EXPECT_TRUE(recorder.LastErrorText().isEmpty());
    }
}

TEST_F(RecorderTest, FinalisationCodesTellEmptyAndBrokenRecordings)
{
    ASSERT_EQ(recorder.StartRecording(0, 0), SoundRecorder::Started);
    // No samples are delivered, so stopping yields FinalizedEmpty, the recorder goes back to Idle
    // and there is nothing to play.
    clock.advance(300);
    recorder.StopRecording();
    clock.advance(1);
    EXPECT_EQ(finalised, std::vector<int>{SoundRecorder::FinalizedEmpty});
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Idle);
    EXPECT_NE(recorder.PlayRecording(), 0);

    finalised.clear();
    record(sineSamples(440, 44100, 2, 0.2), 100);
    // A broken input ends the recording on its own as the clock moves: ticks stop, the code is
    // FinalizedDeviceError and what arrived is kept, 0.2 s × 44100 = 8820 frames.
    input.active->broken = true; // unplugged
    const std::size_t ticksBefore = ticks.size();
    clock.advance(1000);
    EXPECT_EQ(finalised, std::vector<int>{SoundRecorder::FinalizedDeviceError});
    EXPECT_EQ(ticks.size(), ticksBefore);
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Holding);
    EXPECT_EQ(recorder.recording().frames(), 8820);
}

TEST_F(RecorderTest, OtherDeviceFormatsBecomeTheRecordingFormat)
{
    // A 22050 Hz mono device is turned into the default 44100 Hz stereo recording: one second
    // gives about 44100 frames, both channels equal and the pitch unchanged.
    input.format = {22050, 1, InputSampleFormat::Int16};
    record(sineSamples(440, 22050, 1, 1.0));
    recorder.StopRecording();
    clock.advance(1);
    const PcmBuffer &pcm = recorder.recording();
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_NEAR(double(pcm.frames()), 44100.0, 2.0);
    for (std::int64_t f = 0; f < pcm.frames(); f += 997)
        ASSERT_EQ(pcm.samples[std::size_t(2 * f)], pcm.samples[std::size_t(2 * f + 1)]);
    EXPECT_NEAR(crossingHz(pcm), 440.0, 2.0);

    input.format = {48000, 2, InputSampleFormat::Int16};
    // Here the asked format is lower than the device's: 0.5 s of 48 kHz stereo becomes about 8000
    // frames of 16 kHz mono. StopGeneral finalises during the call, so the recording is ready
    // without moving the clock.
    ASSERT_EQ(recorder.StartRecordingPcm(16000, 1, 16), SoundRecorder::Started);
    input.deliver(sineSamples(1000, 48000, 2, 0.5));
    recorder.StopGeneral();
    EXPECT_EQ(recorder.recording().sampleRate, 16000);
    EXPECT_EQ(recorder.recording().channels, 1);
    EXPECT_NEAR(double(recorder.recording().frames()), 8000.0, 2.0);
    EXPECT_NEAR(crossingHz(recorder.recording()), 1000.0, 4.0);
}

TEST_F(RecorderTest, RecordingShowsInTheLiveSpectrum)
{
    Spectrum &spectrum = recorder.spectrum();
    spectrum.Show(true);
    ASSERT_EQ(recorder.StartRecording(0, 0), SoundRecorder::Started);
    input.deliver(sineSamples(1000, 44100, 2, 0.2));
    // One refresh period of clock lets the spectrum take in the delivered tone.
    clock.advance(Spectrum::kRefreshMs);
    const auto &levels = spectrum.levels();
    const auto loudest = std::ranges::max_element(levels) - levels.begin();
    EXPECT_EQ(loudest, SpectrumAnalyzer::bandOf(1000));
    EXPECT_GT(levels[std::size_t(loudest)], 0.5f);

    // Prepare zeroes every bar.
    recorder.Prepare(); // the record button: bars start from nothing
    EXPECT_TRUE(std::ranges::all_of(spectrum.levels(), [](float v) { return v == 0.0f; }));
}

} // namespace
