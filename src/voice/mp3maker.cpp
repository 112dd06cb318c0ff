/*
 * Records a lesson's stored recordings into one MP3, item by item, driven by timers. beginRun
 * checks there is something to record, works out the output paths and starts speak timer 1. Each
 * speak timer writes one recording to a hand-over file; studySequencer and appendClip copy it and
 * a silent gap into the output, and nextStep picks the next timer from the clip kind and remaining
 * repeat counts. Timer 3 advances to the next item or ends the run through stopRun, which finishes
 * the file, adds lyric credits and removes silent or failed output.
 */
#include "mp3maker.h"

#include "audio/audiofilecopy.h"
#include "audio/effects.h"
#include "audio/playback.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "outdirpath.h"
#include "settings/inifile.h"
#include "settings/learnerfolder.h"
#include "settings/programfolder.h"
#include "settings/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace VO = Keys::VoiceOut;

namespace {

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// The convert timer's 50 ms is only a start value: beginRun sets the interval from the settings.
Mp3Maker::Mp3Maker(AppContext &context, QObject *parent)
    : RepeatLesson(context, context.soundPlay,
                   {VO::WordLesson, VO::SentenceLesson, VO::DefLearn, VO::RandomOrder}, parent)
    , m_speakTimer1(context.clock, kSpeakDelayMs)
    , m_speakTimer2(context.clock, kSpeakDelayMs)
    , m_speakTimer3(context.clock, kSpeakDelayMs)
    , m_convertTimer(context.clock, 50)
    , m_lengthTimer(context.clock, kLengthTickMs)
{
    connect(&m_speakTimer1, &Timer::timeout, this, &Mp3Maker::SpeakTimer1Timer);
    connect(&m_speakTimer2, &Timer::timeout, this, &Mp3Maker::SpeakTimer2Timer);
    connect(&m_speakTimer3, &Timer::timeout, this, &Mp3Maker::SpeakTimer3Timer);
    connect(&m_convertTimer, &Timer::timeout, this, &Mp3Maker::ConvertTimerTimer);
    connect(&m_lengthTimer, &Timer::timeout, this, &Mp3Maker::LengthTimerTimer);
}

Mp3Maker::~Mp3Maker()
{
    // leave() returns at once when already called, so the destructor can follow an earlier call.
    leave();
}

QString Mp3Maker::handOverFile()
{
    return LearnerFolder::locate(QStringLiteral("temp\\Temp_File.mp3"));
}

QString Mp3Maker::silenceFile(int seconds)
{
    return ProgramFolder::file(QStringLiteral("MuteData\\%1.MP3").arg(seconds));
}

// Replaces characters Windows file names cannot hold, and control characters, with '_', then
// trims; an empty, "." or ".." result gets a leading '_', so "a:b?" gives "a_b_" and a name of
// only spaces gives "_".
QString Mp3Maker::fileNamePart(const QString &name)
{
    QString part = name;
    for (QChar &c : part)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|' || c.unicode() < 0x20)
            c = u'_';
    part = part.trimmed();
    if (part.isEmpty() || part == u"." || part == u"..")
        part = QStringLiteral("_") + part;
    return part;
}

int Mp3Maker::displayPanelHeight(int displayHeight)
{
    return int(std::nearbyint(displayHeight * 0.35));
}

void Mp3Maker::readOwnSettings()
{
    const IniFile &ini = m_ctx.settings;
    // Repeat counts are kept within 1 to 99 and the gap within 1 to 5 seconds, so a stored 0 plays
    // once.
    m_settings.foreignCount = std::clamp(ini.read(VO::ZvSpeakCiShu), 1, 99);
    m_settings.chineseCount = std::clamp(ini.read(VO::ChiSpeakCiShu), 1, 99);
    m_settings.gapSeconds = std::clamp(ini.read(VO::JGTime), 1, 5);
    m_settings.speakChinese = ini.read(VO::SpeakChinese);
    m_settings.outLrc = ini.read(VO::OutLrc);
    // Any stored value other than 1 means foreign first; the lyrics format likewise falls back to
    // 0.
    m_settings.firstSpeak = ini.read(VO::FirstSpeak) == 1 ? 1 : 0;
    m_settings.lrcFormat = ini.read(VO::LrcOutputFormat) == 1 ? 1 : 0;
    m_settings.outPath = OutputFolder::read(ini);
    m_settings.convertDelayMs = std::max(0, ini.read(VO::ActTTS_YS_Convert));
    // Read as the form does; neither changes what is written.
    ini.read(VO::OutFileFormat);
    ini.read(VO::WaveFormatName);
    OutputFolder::ensure(m_settings.outPath);
}

void Mp3Maker::leave()
{
    if (m_left)
        return;
    // Stopping here passes false, so leaving plays no success sound.
    if (m_running)
        stopRun(false);
    m_left = true;
    for (Timer *timer : {&m_loadTimer, &m_hintTimer, &m_speakTimer1, &m_speakTimer2, &m_speakTimer3,
                         &m_convertTimer, &m_lengthTimer})
        timer->stop();
    m_fileR.Close();
    m_fileW.Close();
}

void Mp3Maker::itemsLoaded()
{
    m_gauge = 0;
    m_lengthText = QStringLiteral("00:00:00");
    showItem();
    emit runChanged();
}

void Mp3Maker::moveTo(int row)
{
    m_current = row;
    // While loading only the row is recorded; otherwise the gauge becomes the count of items
    // reached, so row 0 gives 1.
    if (m_loading)
        return;
    showItem();
    m_gauge = row + 1;
    emit runChanged();
}

// Settings.

void Mp3Maker::foreignCountChanged(int value)
{
    // Each handler returns during loading, so filling the controls from the settings does not
    // write them back.
    if (m_loading)
        return;
    m_settings.foreignCount = value;
    m_ctx.settings.write(VO::ZvSpeakCiShu, value);
}

void Mp3Maker::chineseCountChanged(int value)
{
    if (m_loading)
        return;
    m_settings.chineseCount = value;
    m_ctx.settings.write(VO::ChiSpeakCiShu, value);
}

void Mp3Maker::gapChanged(int value)
{
    if (m_loading)
        return;
    m_settings.gapSeconds = value;
    m_ctx.settings.write(VO::JGTime, value);
}

void Mp3Maker::speakChineseClicked(bool on)
{
    if (m_loading)
        return;
    m_settings.speakChinese = on;
    m_ctx.settings.write(VO::SpeakChinese, on);
}

void Mp3Maker::outLrcClicked(bool on)
{
    if (m_loading)
        return;
    m_settings.outLrc = on;
    m_ctx.settings.write(VO::OutLrc, on);
}

void Mp3Maker::orderChosen(int index)
{
    if (m_loading)
        return;
    m_settings.firstSpeak = index == 1 ? 1 : 0;
    m_ctx.settings.write(VO::FirstSpeak, m_settings.firstSpeak);
    // Chinese-first order needs Chinese speech, so choosing it switches Chinese on, stores that
    // and tells the form.
    if (m_settings.firstSpeak == 1 && !m_settings.speakChinese) {
        m_settings.speakChinese = true;
        m_ctx.settings.write(VO::SpeakChinese, true);
        emit settingsChanged();
    }
}

void Mp3Maker::lrcFormatChosen(int index)
{
    // Shown from the settings at start; the choice holds for this visit only.
    m_settings.lrcFormat = index == 1 ? 1 : 0;
}

void Mp3Maker::setOutputFolder(const QString &folder)
{
    // The folder is kept for this visit only; nothing here writes it to the settings.
    m_settings.outPath = OutputFolder::withSeparator(folder);
    emit settingsChanged();
}

// The run.

void Mp3Maker::startStopClicked()
{
    if (m_left || m_loading)
        return;
    if (m_running)
        stopRun(true);
    else
        beginRun();
}

bool Mp3Maker::anyRecording() const
{
    if (!m_ctx.databases)
        return false;
    // limit 1: one row with any foreign or Chinese sound is enough.
    Query query(*m_ctx.databases, DbName::Memory,
                QStringLiteral("select ID from WordTextTemp where length(Sound_Zv)>0 or length(Sound_Chi)>0 "
                               "limit 1"));
    // A failed query counts as no recording, so the run is refused.
    return query.open().ok() && query.next();
}

QString Mp3Maker::silentText() const
{
    return QStringLiteral("本课的%1还没有发音，没有生成MP3文件。")
        .arg(content() == BookKind::Word ? QStringLiteral("单词") : QStringLiteral("句子"));
}

void Mp3Maker::beginRun()
{
    // The learner's own lesson emptied or deleted since it was chosen.
    if (m_items.isEmpty()) {
        m_ctx.messenger.inform(Product::hintTitle(),
                               QStringLiteral("这一课没有内容（可能已被删除），请点击课程名重新选择课程。"),
                               Messenger::Icon::Information);
        return;
    }
    // A file of nothing but pauses would only mislead: the learner's own words may still be
    // waiting for their recordings.
    if (!anyRecording()) {
        m_ctx.messenger.inform(Product::hintTitle(), silentText(), Messenger::Icon::Warning);
        return;
    }
    m_running = true;
    m_spokenClips = 0;
    m_madeText.clear();
    m_remainingForeign = m_settings.foreignCount;
    m_remainingChinese = m_settings.chineseCount;

    const bool words = content() == BookKind::Word;
    const CurrentLesson current = lesson(content());
    // The folder joins the output path, the cleaned book name and a words or sentences suffix, and
    // is created if missing.
    m_outFolder = m_settings.outPath + fileNamePart(current.book) +
                  (words ? QStringLiteral("-单词") : QStringLiteral("-句子"));
    OutputFolder::ensure(m_outFolder);
    // "今日复习" holds other entries every day: each day's file keeps its date instead of
    // replacing the one the learner may still be listening to.
    const QString title = current.lesson == CourseCatalogue::todayReviewName()
                              ? current.lesson + u' ' + m_ctx.today().toString(QStringLiteral("yyyy-MM-dd"))
                              : current.lesson;
    m_outFile = m_outFolder + u'/' + fileNamePart(title) + QStringLiteral(".mp3");
    m_lrcFile = m_outFolder + u'/' + fileNamePart(title) + QStringLiteral(".lrc");

    m_fileR.Close();
    m_fileW.Close();
    // An earlier file of the same name is deleted; the output itself is only created when the
    // first clip arrives in appendClip.
    if (QFileInfo(m_outFile).isFile())
        QFile::remove(m_outFile);
    m_position = 0;
    m_currentText.clear();
    m_clipKind = NoClip;

    m_lyricsOn = m_settings.outLrc;
    m_lyrics.clear();
    if (m_lyricsOn)
        m_lyrics = Lrc::header(title, current.book);

    // The hand-over file's folder must exist before writeClip creates the file.
    QDir().mkpath(QFileInfo(handOverFile()).absolutePath());
    // Every timer handler checks autoSpeak and m_running; stopRun clears both.
    m_ctx.state.autoSpeak = true;
    m_lengthText = QStringLiteral("00:00:00");
    m_lengthTimer.start(kLengthTickMs);
    m_gauge = 0;
    emit runChanged();
    // Shows the first item, setting the gauge to 1, before timer 1 speaks it.
    moveTo(0);
    m_convertTimer.setInterval(m_settings.convertDelayMs);
    m_speakTimer1.start(kSpeakDelayMs);
}

void Mp3Maker::stopRun(bool playOk)
{
    m_running = false;
    m_ctx.state.autoSpeak = false;
    for (Timer *timer : {&m_speakTimer1, &m_speakTimer2, &m_speakTimer3, &m_convertTimer})
        timer->stop();
    // A full disk: what is there is only part of the lesson.
    bool broken = m_fileW.isOpen() && m_fileW.GetError() == AudioFileError::WriteFailed;
    // Silent means the file was opened but no clip had any length; written means opened, not
    // silent and not broken. A run stopped before the first clip is none of the three.
    const bool silent = m_fileW.isOpen() && m_spokenClips == 0 && !broken;
    const bool written = m_fileW.isOpen() && !silent && !broken;
    m_madeText = written ? OutputFolder::madeText(m_outFile) : QString();
    if (m_lyricsOn && written) {
        // The credits get a silent tail of their own: stamped after the last sound, they would
        // lie beyond the end of the file and no player would ever show them.
        const qint64 spokenEnd = m_position;
        appendSilence(int(Lrc::creditsMs() / 1000), AudioFileKind::Mp3, CopyHooks{});
        m_lyrics += Lrc::closingCredits(spokenEnd);
        Lrc::save(m_lrcFile, m_lyrics,
                  m_settings.lrcFormat == 1 ? Lrc::Encoding::Ansi : Lrc::Encoding::Unicode);
    }
    m_lengthTimer.stop();
    LengthTimerTimer();
    m_fileR.Close();
    // Close is called before the earlier flag is looked at, and a failed close also counts as
    // broken.
    broken = !m_fileW.Close() || broken;
    QFile::remove(handOverFile());
    if (broken) {
        // Said as the disk is now, before the half file makes room again.
        const QString text = ConversionText::writeFailed(m_outFile);
        m_madeText.clear();
        QFile::remove(m_outFile);
        QFile::remove(m_lrcFile);
        QDir().rmdir(m_outFolder);
        m_gauge = 0;
        emit runChanged();
        m_ctx.messenger.inform(Product::hintTitle(), text, Messenger::Icon::Warning);
        return;
    }
    if (silent) {
        QFile::remove(m_outFile);
        QDir().rmdir(m_outFolder); // only when nothing else is in it
    }
    emit runChanged();
    if (silent) {
        m_ctx.messenger.inform(Product::hintTitle(), silentText(), Messenger::Icon::Warning);
        return;
    }
    // The success sound needs playOk and a sound player; leave() and write failures pass false.
    if (playOk && m_ctx.soundPlay)
        EffectSound::play(*m_ctx.soundPlay, 2, QStringLiteral("ok.wav"));
}

void Mp3Maker::LengthTimerTimer()
{
    // A negative position shows as zero; 3,725,000 ms shows as 01:02:05.
    const qint64 seconds = std::max<qint64>(0, m_position) / 1000;
    const QString text =
        twoDigits(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    if (text != m_lengthText) {
        m_lengthText = text;
        emit runChanged();
    }
}

QByteArray Mp3Maker::recording(int row, bool foreign) const
{
    // An out-of-range row or no database yields an empty recording.
    if (row < 0 || row >= m_items.count() || !m_ctx.databases)
        return {};
    // The column comes from a fixed pair, and the item id is bound rather than formatted in.
    const QString column = foreign ? QStringLiteral("Sound_Zv") : QStringLiteral("Sound_Chi");
    Query query(*m_ctx.databases, DbName::Memory,
                QStringLiteral("select %1 from WordTextTemp where ID=:dept1").arg(column));
    query.bind(QStringLiteral(":dept1"), m_items.at(row).id);
    if (!query.open().ok() || !query.next())
        return {};
    return query.blob(column);
}

void Mp3Maker::writeClip(bool foreignSound, ClipKind kind)
{
    const QString path = handOverFile();
    // The old hand-over file goes first; if opening fails or the recording is empty, the file ends
    // up missing or empty.
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(recording(m_current, foreignSound));
    file.close();
    // The kind drives nextStep; m_clipChinese lets a Chinese clip skip the wait in studySequencer.
    m_clipKind = kind;
    m_clipChinese = !foreignSound;
    const RepeatItem &item = m_items.at(m_current);
    m_currentText = foreignSound ? RepeatItems::foreignText(item) : item.chinese.value_or(QString());
    // Only foreign clips get a lyric line, stamped at the position where the clip is about to
    // start.
    if (foreignSound)
        m_lyrics << Lrc::timedLine(m_position, m_currentText);
}

void Mp3Maker::SpeakTimer1Timer()
{
    m_speakTimer1.stop();
    if (!m_ctx.state.autoSpeak || !m_running)
        return;
    // firstSpeak 0: timer 1 speaks foreign and timer 2 Chinese; firstSpeak 1 swaps them.
    if (m_settings.firstSpeak == 0)
        writeClip(true, ForeignFirstForeign);
    else
        writeClip(false, ChineseFirstChinese);
    studySequencer();
}

void Mp3Maker::SpeakTimer2Timer()
{
    m_speakTimer2.stop();
    if (!m_ctx.state.autoSpeak || !m_running)
        return;
    if (m_settings.firstSpeak == 0)
        writeClip(false, ForeignFirstChinese);
    else
        writeClip(true, ChineseFirstForeign);
    studySequencer();
}

void Mp3Maker::studySequencer()
{
    if (!m_ctx.state.autoSpeak || !m_running)
        return;
    // A Chinese clip or a non-empty foreign file is appended at once. An empty foreign file gets
    // one convert-timer interval, after which ConvertTimerTimer appends it whatever its size.
    if (m_clipChinese || clipReady())
        appendClip();
    else
        m_convertTimer.start();
}

bool Mp3Maker::clipReady()
{
    return QFileInfo(handOverFile()).size() > 0;
}

void Mp3Maker::ConvertTimerTimer()
{
    m_convertTimer.stop();
    if (!m_ctx.state.autoSpeak || !m_running)
        return;
    appendClip();
}

void Mp3Maker::appendClip()
{
    // The run flag is only ever cleared between steps, never inside one.
    const CopyHooks hooks{[this] { return m_running; }, {}, {}};
    // The output is created with the first clip, using the encoder parameters of that moment, and
    // starts with one second of silence.
    if (!m_fileW.isOpen()) {
        m_encoder = parseAudioParameters(audioParameters());
        m_fileW.SetEncoder(m_encoder.sampleRate, m_encoder.bitRate, m_encoder.channels);
        if (!m_fileW.CreateOutput(m_outFile, AudioFileKind::Mp3)) {
            m_gauge = 0;
            emit runChanged();
            m_ctx.messenger.inform(ConversionText::title(), ConversionText::createFailed(m_outFile),
                                   Messenger::Icon::Question);
            stopRun(true);
            return;
        }
        m_position = 0;
        appendSilence(1, AudioFileKind::Auto, hooks);
    }

    const QString clip = handOverFile();
    const AppendResult appended =
        AppendAudioFile(m_fileR, m_fileW, clip, AudioFileKind::fromExtension(clip), hooks);
    // Only a failure to open the clip stops the run; other outcomes add their duration.
    if (appended.outcome == AppendOutcome::OpenFailed) {
        m_fileR.Close();
        m_gauge = 0;
        emit runChanged();
        m_ctx.messenger.inform(ConversionText::title(), ConversionText::readFailed(clip),
                               Messenger::Icon::Question);
        stopRun(true);
        return;
    }
    m_position += appended.durationMs;
    // Empty clips add no time and do not count, so a lesson of empty recordings ends as silent.
    if (appended.durationMs > 0)
        ++m_spokenClips;
    m_fileR.Close();
    QFile::remove(clip);

    // Gaps of 1 to 4 seconds are used as set; any other value gives 5.
    const int gap = m_settings.gapSeconds >= 1 && m_settings.gapSeconds <= 4 ? m_settings.gapSeconds : 5;
    appendSilence(gap, AudioFileKind::Mp3, hooks);
    // A write failure stops without the success sound; stopRun sees the error and removes the
    // partial file.
    if (m_fileW.GetError() == AudioFileError::WriteFailed) {
        stopRun(false);
        return;
    }

    if (m_ctx.state.autoSpeak && m_running)
        nextStep();
}

void Mp3Maker::appendSilence(int seconds, int kind, const CopyHooks &hooks)
{
    // A missing silence file adds nothing: the sound goes on without that gap.
    const AppendResult silence = AppendAudioFile(m_fileR, m_fileW, silenceFile(seconds), kind, hooks);
    if (silence.outcome != AppendOutcome::OpenFailed)
        m_position += silence.durationMs;
}

void Mp3Maker::nextStep()
{
    // The remaining counts are spent as clips play. For example, foreign first with 2 foreign and
    // 1 Chinese: foreign (2 to 1, timer 1), foreign (count 1, Chinese 1 to 0, timer 2), Chinese
    // (0, timer 3), giving two foreign plays, then one Chinese.
    switch (m_clipKind) {
    case ForeignFirstForeign:
        if (m_remainingForeign == 1) {
            // Speaking Chinese is read from the settings store here, not from m_settings; when it
            // is off, the item ends after its foreign repeats.
            if (!m_ctx.settings.read(VO::SpeakChinese)) {
                m_speakTimer3.start();
            } else if (m_remainingChinese != 0) {
                --m_remainingChinese;
                m_speakTimer2.start();
            } else {
                m_speakTimer3.start();
            }
        } else {
            --m_remainingForeign;
            m_speakTimer1.start();
        }
        break;
    case ForeignFirstChinese:
        if (m_remainingChinese != 0) {
            --m_remainingChinese;
            m_speakTimer2.start();
        } else {
            m_speakTimer3.start();
        }
        break;
    // Chinese first mirrors it: Chinese repeats until its count is 1, then the foreign count is
    // spent through timer 2.
    case ChineseFirstChinese:
        if (m_remainingChinese != 1) {
            --m_remainingChinese;
            m_speakTimer1.start();
        } else if (m_remainingForeign != 0) {
            --m_remainingForeign;
            m_speakTimer2.start();
        } else {
            m_speakTimer3.start();
        }
        break;
    case ChineseFirstForeign:
        if (m_remainingForeign != 0) {
            --m_remainingForeign;
            m_speakTimer2.start();
        } else {
            m_speakTimer3.start();
        }
        break;
    case NoClip:
        break;
    }
}

void Mp3Maker::SpeakTimer3Timer()
{
    m_speakTimer3.stop();
    if (!m_ctx.state.autoSpeak || !m_running)
        return;
    // After the last item the run ends with the success sound.
    if (m_current >= m_items.count() - 1) {
        stopRun(true);
        return;
    }
    moveTo(m_current + 1);
    // Counts for the next item are reread from the settings with a floor of 1 but no upper clamp.
    m_remainingForeign = std::max(1, m_ctx.settings.read(VO::ZvSpeakCiShu));
    m_remainingChinese = std::max(1, m_ctx.settings.read(VO::ChiSpeakCiShu));
    m_speakTimer1.start(kSpeakDelayMs);
}
