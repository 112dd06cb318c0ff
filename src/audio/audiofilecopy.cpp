/*
 * Copies a recorded source into an output file block by block, and turns one finished recording
 * into an MP3 file. ConvertToMp3 creates the output and hands the copy to AppendAudioFile. It then
 * closes both files and uses the two outcomes to decide whether the output or the source is
 * deleted. The ConversionText functions build the message each failure shows.
 */
#include "audiofilecopy.h"

#include "audiofile.h"
#include "base/messenger.h"
#include "effects.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace ConversionText {

QString title()
{
    return QStringLiteral("提示");
}

QString mp3CreateFailed()
{
    return QStringLiteral("MP3文件建立失败！");
}

QString createFailed(const QString &path)
{
    return path + QStringLiteral(" 文件建立失败！");
}

QString readFailed(const QString &path)
{
    return path + QStringLiteral(" 文件读取失败！");
}

QString writeFailed(const QString &path)
{
    // The writer sees only that the write failed; the disk says whether it is full.
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    // The disk counts as full only when its volume is known and less than 1 MiB (1 << 20 bytes) is
    // free; otherwise the general write message is chosen.
    const bool full = disk.isValid() && disk.bytesAvailable() < (1 << 20);
    return path + (full ? QStringLiteral(" 文件没有写完：磁盘空间不足！")
                        : QStringLiteral(" 文件没有写完：无法写入磁盘！"));
}

} // namespace ConversionText

AppendResult AppendAudioFile(AudioFileReader &reader, AudioFileWriter &writer, const QString &source,
                             int kind, const CopyHooks &hooks)
{
    AppendResult result;
    if (!reader.OpenInput(source, kind, 1)) {
        reader.Close();
        return result;
    }
    result.durationMs = reader.GetDuration();
    writer.SetInputFormat(reader.GetFormatB(), reader.GetFormatA());
    const int blockSize = reader.GetFormatA() * reader.GetFormatB();
    const std::int64_t unitCount = reader.GetUnitCount();
    std::int64_t position = 0;
    // Set before the loop, so a source that ends on an empty block leaves the outcome at Appended.
    result.outcome = AppendOutcome::Appended;
    for (;;) {
        const QByteArray block = reader.ReadBlock(blockSize);
        if (block.isEmpty())
            break;
        if (!writer.WriteBlock(block)) {
            result.outcome = AppendOutcome::WriteFailed;
            break;
        }
        // Position counts units, not bytes, and is clamped to the source's count; std::max keeps a
        // zero unit size from dividing by zero. With a unit size of 4, a 4096-byte block advances
        // it by 1024.
        position =
            std::min<std::int64_t>(unitCount, position + block.size() / std::max(1, reader.GetUnitSize()));
        if (hooks.progress)
            hooks.progress(position, unitCount);
        if (hooks.processEvents)
            hooks.processEvents();
        // Tested after the block is written and the events are handled, so a stop keeps the block
        // already copied.
        if (hooks.running && !hooks.running()) {
            result.outcome = AppendOutcome::Stopped;
            break;
        }
    }
    reader.Close();
    return result;
}

ConvertOutcome ConvertToMp3(AudioFileReader &reader, AudioFileWriter &writer, const QString &source,
                            const QString &output, Messenger &messenger, SoundPlay *play,
                            const CopyHooks &hooks)
{
    writer.SetEncoder(44100, 128, 2);
    if (!writer.CreateOutput(output, AudioFileKind::Mp3)) {
        // The message box of this failure carries an error icon; the nearest this program has.
        messenger.inform(ConversionText::title(), ConversionText::mp3CreateFailed(),
                         Messenger::Icon::Warning);
        return ConvertOutcome::CreateFailed;
    }
    // A source whose extension maps to Wav is read as WAV; anything else is read as MP3.
    const int kind =
        AudioFileKind::fromExtension(source) == AudioFileKind::Wav ? AudioFileKind::Wav : AudioFileKind::Mp3;
    const AppendResult appended = AppendAudioFile(reader, writer, source, kind, hooks);
    if (appended.outcome == AppendOutcome::OpenFailed) {
        writer.Close();
        messenger.inform(ConversionText::title(), ConversionText::readFailed(source),
                         Messenger::Icon::Question);
        return ConvertOutcome::ReadFailed;
    }
    reader.Close();
    if (!writer.Close() || appended.outcome == AppendOutcome::WriteFailed) {
        // Half a file plays as if it were whole; the recording stays for another try.
        const QString text = ConversionText::writeFailed(output);
        QFile::remove(output);
        messenger.inform(ConversionText::title(), text, Messenger::Icon::Warning);
        return ConvertOutcome::WriteFailed;
    }
    // The recording is deleted only once the output has closed with no write failure; a stopped
    // run also reaches this point.
    QFile::remove(source);
    if (play)
        EffectSound::play(*play, 2, QStringLiteral("ok.wav"));
    return ConvertOutcome::Done;
}
