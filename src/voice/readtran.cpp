/*
 * Holds the logic of the read-and-translate screen. It keeps the source and target language choice
 * and sends text to TranslationService after a short delay. It checks the service's reachability
 * after start(), and reads text aloud through a SpeechJob into a temporary WAV that plays on
 * kPlayer. When conversion is on, the finished reading is converted to MP3 in the output folder.
 * m_reading, m_converting and the shared autoSpeak flag tie these together. leave() stops the
 * timers and cancels the jobs, and every handler checks m_left.
 */
#include "readtran.h"

#include "audio/audiofilecopy.h"
#include "audio/playback.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "base/modulekind.h"
#include "outdirpath.h"
#include "settings/inifile.h"
#include "settings/learnerfolder.h"
#include "settings/settingskeys.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

const QList<ReadTran::Language> &ReadTran::sourceLanguages()
{
    // The two lists are in different orders, so the default index 0 means Italian to Simplified
    // Chinese.
    static const QList<Language> list{{QStringLiteral("意大利语"), QStringLiteral("it")},
                                      {QStringLiteral("汉语（简体）"), QStringLiteral("zh-CHS")},
                                      {QStringLiteral("汉语（繁体）"), QStringLiteral("zh-CHT")}};
    return list;
}

const QList<ReadTran::Language> &ReadTran::targetLanguages()
{
    static const QList<Language> list{{QStringLiteral("汉语（简体）"), QStringLiteral("zh-CHS")},
                                      {QStringLiteral("汉语（繁体）"), QStringLiteral("zh-CHT")},
                                      {QStringLiteral("意大利语"), QStringLiteral("it")}};
    return list;
}

ReadTran::ReadTran(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_service(
          std::make_unique<TranslationService>(context.clock, TranslationSettings::read(context.settings)))
    , m_checkTimer(context.clock, kCheckDelayMs)
    , m_translateTimer(context.clock, kTranslateDelayMs)
    , m_convertTimer(context.clock, kConvertDelayMs)
{
    connect(&m_checkTimer, &Timer::timeout, this, &ReadTran::CheckTimerTimer);
    connect(&m_translateTimer, &Timer::timeout, this, &ReadTran::TranslateTimerTimer);
    connect(&m_convertTimer, &Timer::timeout, this, &ReadTran::ConvertTimerTimer);
    connect(&m_speech, &SpeechJob::done, this, &ReadTran::speechDone);
    connect(m_service.get(), &TranslationService::translated, this, [this](const QString &text) {
        // A translation that arrives also shows that the service can be reached.
        m_connected = true;
        m_target = text;
        emit targetChanged();
    });
    connect(m_service.get(), &TranslationService::failed, this, [this](const QString &message) {
        emit targetChanged(); // no longer on its way
        if (!m_left)
            m_ctx.messenger.inform(Product::hintTitle(), message, Messenger::Icon::Warning);
    });
    connect(m_service.get(), &TranslationService::reachability, this, [this](bool reachable) {
        // "first" holds only while the check timer still has the interval start() gave it.
        // TranslateTimerTimer restarts the timer with kRecheckDelayMs, so checks from " 翻  译" are
        // never "first".
        const bool first = !m_connected && m_checkTimer.interval() == kCheckDelayMs;
        m_connected = reachable;
        if (reachable) {
            setNotice({});
            return;
        }
        // A check made again on " 翻  译" stays quiet: the translation says what went wrong.
        if (!first || m_left)
            return;
        const QString where = QStringLiteral("翻译服务：") + m_service->address();
        setNotice(noConnectionText() + QLatin1Char(' ') + where);
        // The flag is static, so the message box appears at most once across all instances until
        // newRun() resets it; the notice shows every time.
        if (!s_warnedThisRun) {
            s_warnedThisRun = true;
            m_ctx.messenger.inform(Product::hintTitle(), noConnectionText() + QLatin1Char('\n') + where,
                                   Messenger::Icon::Warning);
        }
    });
    if (m_ctx.soundPlay)
        connect(m_ctx.soundPlay, &SoundPlay::SoundPlaybackDone, this, &ReadTran::soundDone);
}

ReadTran::~ReadTran()
{
    leave();
}

bool ReadTran::s_warnedThisRun = false;

void ReadTran::newRun()
{
    s_warnedThisRun = false;
}

void ReadTran::setNotice(const QString &text)
{
    if (text == m_notice)
        return;
    m_notice = text;
    emit noticeChanged();
}

int ReadTran::targetPaneHeight(int areaHeight)
{
    // For example, a 600-pixel area gives 270, and 301 gives 135.45, which rounds to 135.
    return int(std::nearbyint(areaHeight * 0.45));
}

QString ReadTran::decodeText(const QByteArray &bytes)
{
    // A UTF-16 byte-order mark picks the byte order: FF FE is little-endian and FE FF big-endian.
    // The two mark bytes are dropped before decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    QByteArray body = bytes;
    // A UTF-8 mark is removed so that it does not appear as a character at the start of the text.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    // Text that is not valid UTF-8 is decoded as GB18030. If that codec is not available, the
    // UTF-8 result with its replacement characters is returned.
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    if (gbk.isValid())
        return gbk.decode(body);
    return text;
}

ReadTran::TextFile ReadTran::readTextFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("无法读取文件：%1").arg(name)};
    // A wrong pick (a film, a disk image, a device that never ends) must not fill the memory
    // or freeze the pane: one byte past the limit is enough to know.
    const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("无法读取文件：%1").arg(name)};
    if (bytes.size() > kMaxTextFileBytes)
        return {{},
                QStringLiteral("文件太大，无法载入：%1\n文本文件不能超过 %2 MB。")
                    .arg(name)
                    .arg(kMaxTextFileBytes / (1024 * 1024))};
    QString text = decodeText(bytes);
    // A NUL character marks a binary file; UTF-16 without a byte-order mark is rejected this way
    // too.
    if (text.contains(QChar::Null))
        return {{}, QStringLiteral("这不是文本文件，无法载入：%1").arg(name)};
    return {std::move(text), {}};
}

QString ReadTran::readingFile()
{
    return LearnerFolder::locate(QStringLiteral("Temp\\Reading.wav"));
}

void ReadTran::start()
{
    // The flag keeps speedChanged from writing settings while the screen loads its controls.
    m_loading = true;
    m_outPath = OutputFolder::read(m_ctx.settings);
    OutputFolder::ensure(m_outPath);
    m_sourceIndex = 0;
    m_targetIndex = 0;
    emit languagesChanged();
    emit outputChanged();
    // The first reachability check runs after kCheckDelayMs; its reply may show the no-connection
    // notice.
    m_checkTimer.start(kCheckDelayMs);
    m_loading = false;
}

void ReadTran::leave()
{
    if (m_left)
        return;
    m_left = true;
    m_checkTimer.stop();
    m_translateTimer.stop();
    m_convertTimer.stop();
    m_service->cancel();
    m_speech.cancel();
    // autoSpeak is cleared only when this screen had set it for a reading.
    if (m_reading)
        m_ctx.state.autoSpeak = false;
    m_reading = false;
    // A conversion in progress sees the cleared flag after its block and closes its files.
    if (!m_converting) {
        m_fileR.Close();
        m_fileW.Close();
    }
}

// Languages.

void ReadTran::sourceChosen(int index)
{
    // Out-of-range indexes are pulled to the ends of the list. For example, -1 gives 0 and 5 gives
    // 2.
    m_sourceIndex = std::clamp(index, 0, int(sourceLanguages().size()) - 1);
    emit languagesChanged();
}

void ReadTran::targetChosen(int index)
{
    m_targetIndex = std::clamp(index, 0, int(targetLanguages().size()) - 1);
    emit languagesChanged();
}

void ReadTran::swapLanguages()
{
    // The swap goes by name because the lists differ in order. Italian to Simplified Chinese,
    // source 0 and target 0, becomes source 1 and target 2.
    const QString source = sourceLanguages().at(m_sourceIndex).name;
    const QString target = targetLanguages().at(m_targetIndex).name;
    for (int i = 0; i < sourceLanguages().size(); ++i)
        if (sourceLanguages().at(i).name == target)
            m_sourceIndex = i;
    for (int i = 0; i < targetLanguages().size(); ++i)
        if (targetLanguages().at(i).name == source)
            m_targetIndex = i;
    emit languagesChanged();
}

// Translation.

bool ReadTran::isTranslating() const
{
    // The translation counts as running from the click until the service answers, including the
    // delay before the request goes out.
    return m_translateTimer.isActive() || m_service->isBusy();
}

void ReadTran::translateClicked(const QString &sourceText)
{
    if (m_left || sourceText.trimmed().isEmpty())
        return;
    // A second click within the delay restarts the timer, and only the latest text is sent.
    m_pendingText = sourceText;
    m_translateTimer.start(kTranslateDelayMs);
}

void ReadTran::TranslateTimerTimer()
{
    m_translateTimer.stop();
    if (m_left)
        return;
    // Without a known connection, another check is scheduled alongside the translation; its reply
    // stays quiet.
    if (!m_connected)
        m_checkTimer.start(kRecheckDelayMs);
    m_target.clear();
    m_service->translate(m_pendingText, sourceLanguages().at(m_sourceIndex).code,
                         targetLanguages().at(m_targetIndex).code);
    // The lower pane says a translation is on its way: a slow service takes seconds.
    emit targetChanged();
}

void ReadTran::CheckTimerTimer()
{
    m_checkTimer.stop();
    if (m_left)
        return;
    m_service->checkReachable();
}

// Panes and selection.

void ReadTran::paneChosen(Pane pane)
{
    m_pane = pane;
    emit selectionChanged();
}

void ReadTran::mouseReleased(Pane pane, const QString &paneText, const QString &selection)
{
    // Only in read-selection mode, and only with non-blank text; a blank selection keeps the one
    // taken before.
    if (!m_readSelection || paneText.trimmed().isEmpty() || selection.trimmed().isEmpty())
        return;
    m_selection = selection.trimmed();
    m_selectionPane = pane;
    m_selectionTaken = true;
    emit selectionChanged();
}

// Reading aloud.

void ReadTran::speedChanged(int position)
{
    // Positions set while start() loads are not written back.
    if (m_loading)
        return;
    m_ctx.state.tempo = position;
    m_ctx.settings.write(Keys::SystemSet::ZvTTSSpeed_A, position);
}

QString ReadTran::languageOf(Pane pane) const
{
    return pane == Pane::Source ? sourceLanguages().at(m_sourceIndex).code
                                : targetLanguages().at(m_targetIndex).code;
}

void ReadTran::startReading(const QString &sourceText, const QString &targetText)
{
    if (m_left || m_converting)
        return;
    QString text;
    Pane pane = m_pane;
    // A taken selection reads from its own pane, whichever pane is chosen now; otherwise the
    // chosen pane's whole text is read, trimmed.
    if (m_readSelection && m_selectionTaken) {
        text = m_selection;
        pane = m_selectionPane;
    } else {
        text = (m_pane == Pane::Source ? sourceText : targetText).trimmed();
    }
    if (text.isEmpty())
        return;
    if (m_ctx.soundPlay)
        m_ctx.soundPlay->Stop(kPlayer);
    // The temp folder is made if needed, and the previous reading is removed so that an old file
    // is never played.
    QDir().mkpath(QFileInfo(readingFile()).absolutePath());
    QFile::remove(readingFile());
    m_reading = true;
    m_ctx.state.autoSpeak = true;
    emit readingChanged();
    m_speech.start(text, Speech::voiceFor(languageOf(pane)), m_ctx.state.tempo, readingFile());
}

void ReadTran::speechDone(bool ok, const QString &wavPath, const QString &error)
{
    // A result that arrives after stopReading or leave is dropped.
    if (m_left || !m_reading)
        return;
    // Without a player nothing can play, and the message reports the speech error.
    const bool made = ok && m_ctx.soundPlay;
    if (!made || !m_ctx.soundPlay->LoadFile(kPlayer, wavPath)) {
        endReading();
        // A speech that was made but that the player refuses is too long to hold whole.
        m_ctx.messenger.inform(
            Product::hintTitle(),
            made ? QStringLiteral(
                       "朗读失败：这段文字读出来太长（超过一小时），无法播放。请选中其中一段再朗读。")
                 : QStringLiteral("朗读失败：语音合成没有成功（%1）。").arg(error),
            Messenger::Icon::Warning);
        return;
    }
    // This file is the input for a later conversion to MP3.
    m_recordingFile = wavPath;
    m_ctx.soundPlay->SetVolume(kPlayer, 100);
    m_ctx.soundPlay->SetTempo(kPlayer, 0.0); // the speed is in the speech itself
    m_ctx.soundPlay->Play(kPlayer);
}

void ReadTran::stopReading()
{
    // Clearing autoSpeak makes the conversion's continue hook return false, which ends it. The
    // reading flags are reset once it returns.
    if (m_converting) {
        // The conversion leaves its loop at the next block and ends normally.
        m_ctx.state.autoSpeak = false;
        return;
    }
    m_speech.cancel();
    m_convertTimer.stop();
    endReading();
    if (m_ctx.soundPlay)
        m_ctx.soundPlay->Stop(kPlayer);
}

void ReadTran::endReading()
{
    m_reading = false;
    m_ctx.state.autoSpeak = false;
    emit readingChanged();
}

void ReadTran::soundDone(int player)
{
    // Ignored for other players, after leave or stop, when autoSpeak is off, and while another
    // module is on show.
    if (player != kPlayer || m_left || !m_reading || !m_ctx.state.autoSpeak ||
        m_ctx.state.moduleKind != int(ModuleKind::ReadTranslate))
        return;
    // With conversion on, reading stays active until ConvertTimerTimer finishes.
    if (m_convert)
        m_convertTimer.start(kConvertDelayMs);
    else
        endReading();
}

void ReadTran::setOutputFolder(const QString &folder)
{
    // withSeparator lets the file name be appended directly to the folder.
    m_outPath = OutputFolder::withSeparator(folder);
    emit outputChanged();
}

void ReadTran::ConvertTimerTimer()
{
    m_convertTimer.stop();
    if (m_left || !m_reading)
        return;
    OutputFolder::ensure(m_outPath);
    // The name is "朗读" followed by the local time as yyyyMMdd-HHmmss, so each reading gets its own
    // file.
    const QString name = QStringLiteral("朗读") + m_ctx.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    m_mp3File = m_outPath + name + QStringLiteral(".mp3");
    m_converting = true;
    // Let go of the reading so that the file can be removed once it is converted.
    if (m_ctx.soundPlay)
        m_ctx.soundPlay->Close(kPlayer);
    // The hook keeps the conversion going only while autoSpeak is on and the screen has not left;
    // m_processEvents lets the interface run between blocks.
    const CopyHooks hooks{[this] { return m_ctx.state.autoSpeak && !m_left; }, m_processEvents, {}};
    const ConvertOutcome outcome =
        ConvertToMp3(m_fileR, m_fileW, m_recordingFile, m_mp3File, m_ctx.messenger, m_ctx.soundPlay, hooks);
    m_converting = false;
    // After leave(), endReading is skipped and no notice or signal goes to a screen that is gone.
    if (m_left)
        return;
    endReading();
    // A stopped or failed conversion only ends the reading, with no notice and no converted
    // signal.
    if (outcome == ConvertOutcome::Done) {
        setNotice(OutputFolder::madeText(m_mp3File));
        emit converted(m_mp3File);
    }
}
