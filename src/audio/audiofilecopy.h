#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class AudioFileReader;
class AudioFileWriter;
class Messenger;
class SoundPlay;

// What the exporters' copy loop asks of its module between blocks.
struct CopyHooks
{
    // The module's run flag, tested after every block; cleared means stop.
    std::function<bool()> running;
    // Lets the user interface handle what is pending (the learner may press stop).
    std::function<void()> processEvents;
    // The progress counter: frames copied of the source so far, and the source's frames.
    std::function<void(std::int64_t position, std::int64_t count)> progress;
};

enum class AppendOutcome
{
    Appended,    // the whole source went into the output
    OpenFailed,  // the source could not be opened (the reader is closed again)
    Stopped,     // the run flag was cleared: the output ends after the last whole block
    WriteFailed, // the output could not take a block (a full disk): it is incomplete
};

struct AppendResult
{
    AppendOutcome outcome = AppendOutcome::OpenFailed;
    std::int64_t durationMs = 0; // the source's whole length, for the exporters' position
};

// Texts of the conversion failures.
namespace ConversionText {
QString title();
// Reading and translation: its output file could not be created.
QString mp3CreateFailed();
// The MP3 maker: `path` followed by " 文件建立失败！".
QString createFailed(const QString &path);
// Both: `path` followed by " 文件读取失败！".
QString readFailed(const QString &path);
// Both: `path` could not be written to its end, with the reason when the disk is full.
QString writeFailed(const QString &path);
} // namespace ConversionText

// Appends one source to the open output, block by block: open the source (kind as in
// AudioFileKind), tell the writer its format, copy until the source ends or the run flag
// is cleared, close the source. User-interface thread.
AppendResult AppendAudioFile(AudioFileReader &reader, AudioFileWriter &writer, const QString &source,
                             int kind, const CopyHooks &hooks);

enum class ConvertOutcome
{
    Done,         // the output is written (a stopped run counts: it ends where it stopped)
    CreateFailed, // "MP3文件建立失败！" was shown
    ReadFailed,   // "<source> 文件读取失败！" was shown
    WriteFailed,  // the output could not be written to its end: removed, and said so
};

// Reading and translation's conversion of one finished recording (WAV or MP3) into an MP3
// file at 44100 Hz, 128 kbit/s, stereo. Failures are shown through `messenger`. On
// success the source is deleted and "ok.wav" from the program folder, if there is one,
// plays on player 2. User-interface thread.
ConvertOutcome ConvertToMp3(AudioFileReader &reader, AudioFileWriter &writer, const QString &source,
                            const QString &output, Messenger &messenger, SoundPlay *play,
                            const CopyHooks &hooks);
