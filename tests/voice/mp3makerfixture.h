#pragma once

#include "audio/pcm.h"
#include "coursedata/fieldcodec.h"
#include "fakesoundplay.h"
#include "testsupport.h"
#include "voicecourse.h"

#include <QString>

#include <vector>

// A program folder with "MuteData\1.MP3" … "5.MP3" (real silent MP3 files), a word book
// and a sentence book whose recordings are tones: every foreign recording is a 440 Hz
// tone of kForeignMs, every Chinese one a 1000 Hz tone of kChineseMs, so what the MP3
// maker wrote can be told apart by listening to the file.
class Mp3MakerFixture
{
public:
    static constexpr int kForeignMs = 400;
    static constexpr int kChineseMs = 600;
    static constexpr double kForeignHz = 440.0;
    static constexpr double kChineseHz = 1000.0;

    // `words`: how many words the lesson "实用单词1000个第1组" holds.
    explicit Mp3MakerFixture(int words = 3);

    static QString wordLesson();
    static QByteArray foreignClip();
    static QByteArray chineseClip();

    TestProgram program;
    VoiceCourse course;
    FieldCodec codec;
    FakeSoundPlay play;
};

// A stretch of sound in a decoded file.
struct Segment
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    bool foreign = false; // the 440 Hz tone; else the 1000 Hz one

    qint64 lengthMs() const { return endMs - startMs; }
};

// The tones of a decoded MP3 file, in order (windows of 10 ms).
std::vector<Segment> soundSegments(const PcmBuffer &pcm);
// "F" for each foreign tone and "C" for each Chinese one: "FCFC".
QString segmentKinds(const std::vector<Segment> &segments);
