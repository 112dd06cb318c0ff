/*
 * Drives a RecordingBlock (device list, source list, volume slider, record and listen buttons)
 * against a SoundRecorder that takes its devices and samples from a fake input and its timers from
 * a manual clock, so samples arrive and time passes only when a test says so. Each test builds its
 * block through makeBlock, which counts recordingReady, collects deviceSelected indices and calls
 * Fill. The tests check which recorder states each module reaches, that only the two lesson
 * modules emit recordingReady, how missing or lost devices are reported through the messenger, and
 * that Leave frees the recording and hides the spectrum.
 */
#include "audio/recorder.h"
#include "audio/recordingblock.h"
#include "recording_fakeinput.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

using Module = RecordingBlock::Module;

// clock and input are declared before recorder, so both exist when the initializer list hands them
// to the recorder.
class RecordingBlockTest : public ::testing::Test
{
protected:
    RecordingBlockTest()
        : recorder(input, clock)
    {
        // The third device is marked inaccessible below, which lets the tests see how a device
        // that is listed but cannot be opened is handled.
        input.list = {
            {"mic", QStringLiteral("内置麦克风"), {QStringLiteral("麦克风")}, true},
            {"usb", QStringLiteral("USB Headset"), {QStringLiteral("Mic"), QStringLiteral("Line")}, true},
            {"dead", QStringLiteral("Broken"), {QStringLiteral("Broken")}, true}};
        input.inaccessible.insert("dead");
        // Init runs after the list is filled; the no-device test clears the list and calls Init
        // again before it builds a block.
        recorder.Init();
        // Only the first hook does anything: it keeps every buffer handed to playback, so a test
        // can compare what was heard with what was delivered.
        recorder.SetPlayback(
            {[this](const PcmBuffer &pcm) { played.push_back(pcm); }, [] {}, [] { return false; }});
    }

    // Signals are connected before Fill, so anything Fill emits is already counted.
    std::unique_ptr<RecordingBlock> makeBlock(Module module)
    {
        auto block = std::make_unique<RecordingBlock>(recorder, messenger, module);
        QObject::connect(block.get(), &RecordingBlock::recordingReady, [this] { ++ready; });
        QObject::connect(block.get(), &RecordingBlock::deviceSelected,
                         [this](int i) { putBack.push_back(i); });
        block->Fill();
        return block;
    }

    ManualClock clock;
    FakeAudioInput input;
    SoundRecorder recorder;
    RecordingMessenger messenger;
    std::vector<PcmBuffer> played;
    // Indices the block sends back to the device list, for example 1 after it refuses device 2.
    std::vector<int> putBack;
    // Number of recordingReady emissions, reset by each looping test at the top of every round.
    int ready = 0;
};

TEST_F(RecordingBlockTest, FillingListsDevicesSourcesAndTheInvertedVolume)
{
    // The slider is the inverse of the channel volume: volume 70 shows as 30, and moving the
    // slider to 25 sets volume 75.
    recorder.SetChannelVolume(0, 0, 70);
    auto block = makeBlock(Module::VoiceRepeater);
    EXPECT_EQ(block->devices(), (QStringList{QStringLiteral("内置麦克风"), QStringLiteral("USB Headset"),
                                             QStringLiteral("Broken")}));
    EXPECT_EQ(block->device(), 0);
    EXPECT_EQ(block->sources(), QStringList{QStringLiteral("麦克风")});
    EXPECT_EQ(block->slider(), 30);
    EXPECT_EQ(block->recordText(), QStringLiteral("录 音"));
    EXPECT_TRUE(recorder.spectrum().isShown());

    block->SliderMoved(25);
    EXPECT_EQ(recorder.GetChannelVolume(0, 0), 75);
}

TEST_F(RecordingBlockTest, ChoosingDevicesAndSources)
{
    auto block = makeBlock(Module::WordMemorising);
    block->DeviceChosen(1);
    EXPECT_EQ(block->device(), 1);
    EXPECT_EQ(block->sources(), (QStringList{QStringLiteral("Mic"), QStringLiteral("Line")}));
    EXPECT_TRUE(messenger.shown.isEmpty());

    // Device 2 is the inaccessible one: the block shows one message, emits deviceSelected(1) to
    // put the list back, and keeps device 1.
    block->DeviceChosen(2);
    ASSERT_EQ(messenger.shown.size(), 1);
    EXPECT_EQ(messenger.shown[0].text, QStringLiteral("The selected device is not accessible"));
    EXPECT_EQ(putBack, std::vector<int>{1});
    EXPECT_EQ(block->device(), 1);

    // Volume 40 on device 1, source 1 shows as slider 60, and recording then opens the "usb" input
    // on source 1 at volume 0.40, that is 40 / 100.
    recorder.SetChannelVolume(1, 1, 40);
    block->SourceChosen(1);
    EXPECT_EQ(block->slider(), 60);
    block->RecordClicked();
    EXPECT_EQ(input.startedId, "usb");
    EXPECT_EQ(input.startedSource, 1);
    EXPECT_DOUBLE_EQ(input.active->volume, 0.40);
}

// Record, stop, listen: which recorder calls each module makes, and what the learner sees.
TEST_F(RecordingBlockTest, RecordButtonTogglesAndOnlyLessonsDrawTheRecording)
{
    // Half a second of stereo 440 Hz at 44100 Hz, the same buffer the recording and the playback
    // must both equal.
    const auto tone = sineSamples(440, 44100, 2, 0.5);
    for (Module module :
         {Module::AlphabetLesson, Module::PhoneticLesson, Module::VoiceRepeater, Module::WordMemorising}) {
        SCOPED_TRACE(int(module));
        ready = 0;
        played.clear();
        auto block = makeBlock(module);
        block->RecordClicked();
        EXPECT_EQ(block->recordText(), QStringLiteral("停 止"));
        // The recorder stays in Starting until time passes, even though the button already reads
        // stop.
        EXPECT_EQ(recorder.GetState(), SoundRecorder::Starting);
        input.deliver(tone);
        // Only after the clock moves does the recorder take the delivered samples.
        clock.advance(500);
        block->RecordClicked();
        EXPECT_EQ(block->recordText(), QStringLiteral("录 音"));
        EXPECT_EQ(block->gauge(), 0);
        // One more millisecond lets the stop finish; ready and the recording are read only after
        // it.
        clock.advance(1);
        const bool lesson = module == Module::AlphabetLesson || module == Module::PhoneticLesson;
        EXPECT_EQ(ready, lesson ? 1 : 0);
        EXPECT_EQ(recorder.recording().samples, tone);

        block->ListenClicked();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].samples, tone);
        // Leave must drop the recording and hide the spectrum, so the next round starts with a
        // fresh recorder.
        block->Leave();
        EXPECT_FALSE(recorder.hasRecording());
        EXPECT_FALSE(recorder.spectrum().isShown());
    }
}

// The microphone is unplugged while the learner speaks: the button offers to record again, the
// learner is told why, and what came before can be heard (and is drawn in a lesson).
TEST_F(RecordingBlockTest, AMicrophoneLostWhileRecordingSaysSoAndKeepsWhatCame)
{
    const auto tone = sineSamples(440, 44100, 2, 0.3);
    for (Module module : {Module::AlphabetLesson, Module::VoiceRepeater}) {
        SCOPED_TRACE(int(module));
        ready = 0;
        played.clear();
        messenger.shown.clear();
        auto block = makeBlock(module);
        block->RecordClicked();
        input.deliver(tone);
        clock.advance(300);
        // The device breaks after 300 ms of sound; the next second of clock time is when the block
        // notices and resets its button.
        input.active->broken = true;
        clock.advance(1000);
        EXPECT_EQ(block->recordText(), QStringLiteral("录 音"));
        ASSERT_EQ(messenger.shown.size(), 1);
        EXPECT_TRUE(messenger.shown[0].text.startsWith(QStringLiteral("录音设备断开了")))
            << messenger.shown[0].text.toStdString();
        EXPECT_EQ(messenger.shown[0].icon, Messenger::Icon::Warning);
        // The 0.3 s that came before the break still counts as a recording: a lesson emits
        // recordingReady for it and listening plays it whole.
        EXPECT_EQ(ready, module == Module::AlphabetLesson ? 1 : 0);
        block->ListenClicked();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].samples, tone);
        block->Leave();
    }
}

// Five seconds of sound and ten seconds of clock: lessons stop by themselves at kLessonLimitMs,
// the other modules keep recording.
TEST_F(RecordingBlockTest, LessonsStopByThemselvesPastTheLimitOthersDoNot)
{
    struct Case
    {
        Module module;
        bool limited;
    };
    for (const Case c : {Case{Module::AlphabetLesson, true}, Case{Module::PhoneticLesson, true},
                         Case{Module::VoiceRepeater, false}, Case{Module::WordMemorising, false}}) {
        SCOPED_TRACE(int(c.module));
        ready = 0;
        auto block = makeBlock(c.module);
        std::vector<int> gauge;
        // Collects every gauge value; the other modules must emit none at all.
        QObject::connect(block.get(), &RecordingBlock::gaugeChanged, [&](int ms) { gauge.push_back(ms); });
        block->RecordClicked();
        input.deliver(sineSamples(440, 44100, 2, 5.0));
        clock.advance(10'000);
        if (c.limited) {
            EXPECT_EQ(block->recordText(), QStringLiteral("录 音"));
            ASSERT_FALSE(gauge.empty());
            // The first tick reports 50 ms, the top value is exactly the limit, and after the stop
            // the gauge is back at 0.
            EXPECT_EQ(gauge.front(), 50);
            EXPECT_EQ(*std::max_element(gauge.begin(), gauge.end()), RecordingBlock::kLessonLimitMs);
            EXPECT_EQ(block->gauge(), 0);
            EXPECT_EQ(recorder.GetState(), SoundRecorder::Holding);
            EXPECT_EQ(ready, 1);
        } else {
            EXPECT_EQ(block->recordText(), QStringLiteral("停 止"));
            EXPECT_TRUE(gauge.empty());
            EXPECT_EQ(recorder.GetState(), SoundRecorder::Recording);
        }
        block->Leave();
    }
}

TEST_F(RecordingBlockTest, ListeningWhileRecordingStopsThenPlays)
{
    const auto tone = sineSamples(660, 44100, 2, 0.3);
    auto block = makeBlock(Module::VoiceRepeater);
    block->RecordClicked();
    input.deliver(tone);
    clock.advance(300);
    // Hides the spectrum from outside; listening must show it again.
    recorder.spectrum().Show(false); // a study sound was played meanwhile
    // Listen during a recording stops it first, so what was delivered is played and the button
    // returns to record.
    block->ListenClicked();
    EXPECT_EQ(block->recordText(), QStringLiteral("录 音"));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].samples, tone);
    EXPECT_TRUE(recorder.spectrum().isShown());
}

// 试听 before anything was recorded says what the button needs instead of doing nothing.
TEST_F(RecordingBlockTest, ListeningBeforeRecordingSaysToRecordFirst)
{
    auto block = makeBlock(Module::AlphabetLesson);
    block->ListenClicked();
    EXPECT_TRUE(played.empty());
    ASSERT_EQ(messenger.shown.size(), 1);
    // The text names both buttons, so the learner knows the order of the two presses.
    EXPECT_EQ(messenger.shown[0].text, QStringLiteral("还没有录音：请先点击“录 音”，读完后再点击“试 听”。"));

    block->RecordClicked();
    input.deliver(sineSamples(440, 44100, 2, 0.3));
    clock.advance(300);
    block->RecordClicked();
    clock.advance(1);
    block->ListenClicked();
    EXPECT_EQ(played.size(), 1u);
    // Still one message: once a recording exists, listen plays it and says nothing.
    EXPECT_EQ(messenger.shown.size(), 1);
}

// With no devices, each record press shows a message, no timer runs the gauge, listen stays silent
// without a second message, and nothing is marked ready.
TEST_F(RecordingBlockTest, WithoutAnyDeviceTheLearnerIsToldAndNothingRuns)
{
    input.list.clear();
    // Init again so the recorder picks up the emptied list.
    recorder.Init();
    auto block = makeBlock(Module::AlphabetLesson);
    EXPECT_TRUE(block->devices().isEmpty());
    block->RecordClicked();
    ASSERT_EQ(messenger.shown.size(), 1);
    EXPECT_EQ(messenger.shown[0].text, QStringLiteral("没有找到录音设备"));
    // Nothing records, so the button does not offer to stop; the next press tries again.
    EXPECT_EQ(block->recordText(), QStringLiteral("录 音"));
    // Five seconds pass with no gauge movement, showing that nothing started.
    clock.advance(5000);
    EXPECT_EQ(block->gauge(), 0);
    block->RecordClicked();
    EXPECT_EQ(block->recordText(), QStringLiteral("录 音"));
    EXPECT_EQ(messenger.shown.size(), 2);
    block->ListenClicked();
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(messenger.shown.size(), 2);
    EXPECT_EQ(ready, 0);
}

TEST_F(RecordingBlockTest, LeavingDuringARecordingFreesItAndDrawsNothing)
{
    auto block = makeBlock(Module::PhoneticLesson);
    block->RecordClicked();
    input.deliver(sineSamples(440, 44100, 2, 0.3));
    clock.advance(300);
    // Leave in the middle of a recording; the second of clock time after it must not bring a late
    // recordingReady.
    block->Leave();
    clock.advance(1000);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Idle);
    EXPECT_FALSE(recorder.hasRecording());
    // The fake input's active stream is gone, so the device was released, not just paused.
    EXPECT_EQ(input.active, nullptr);
}

} // namespace
