/*
 * Tests for the read-and-translate logic: language choice and swapping, translation through a fake
 * HTTP server, the reachability notice, mouse selections, reading text aloud on a fake player with
 * an optional MP3 made from the recording, and loading text files. Each fixture test builds a
 * fresh run and writes the fake server's address and an output folder into settings before a
 * ReadTran is made. Work that is timed by the program clock is driven by advancing that clock.
 * Socket and speech work is driven by pumping the event loop through until().
 */
#include "audio/decoder.h"
#include "base/modulekind.h"
#include "fakesoundplay.h"
#include "settings/inifile.h"
#include "testsupport.h"
#include "translatorfakeserver.h"
#include "voice/readtran.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

namespace TK = Keys::Translate;

QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class ReadTranTest : public ::testing::Test
{
protected:
    ReadTranTest()
    {
        // Starting a new run first lets the once-per-run message box test count from zero, since
        // three screens opened in one fixture must show that box exactly once.
        ReadTran::newRun();
        QDir(program.folder()).mkpath(QStringLiteral("Temp"));
        program.context.soundPlay = &play;
        program.state.moduleKind = int(ModuleKind::ReadTranslate);
        // Every ReadTran here talks to the fake server, because its address is in settings before
        // any logic object reads them.
        program.settings.write(TK::Address, server.address());
        // The MP3 test looks for its file under this "out" folder of the program folder.
        program.settings.write(Keys::VoiceOut::OutPath, program.folder() + QStringLiteral("out"));
    }

    // start() is what arms the delayed reachability check, so tests that expect a connection or a
    // notice then advance the clock by kCheckDelayMs.
    std::unique_ptr<ReadTran> started()
    {
        auto logic = std::make_unique<ReadTran>(program.context);
        logic->start();
        return logic;
    }

    // Runs the event loop (the speech thread, the sockets) until `done` or five seconds.
    template <typename Done> bool until(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // done() is asked once more after the loop, so a timeout returns false and the ASSERT
        // fails rather than the test hanging.
        return done();
    }

    TestProgram program;
    FakeSoundPlay play;
    TranslatorFakeServer server;
};

// Both indices start at 0, where the source list holds a foreign language and the target list does
// not; a swap exchanges the choices and with them which pane is foreign.
TEST_F(ReadTranTest, SwappingExchangesTheLanguagesAndThePaneFonts)
{
    auto logic = started();
    EXPECT_EQ(logic->sourceIndex(), 0);
    EXPECT_EQ(logic->targetIndex(), 0);
    EXPECT_TRUE(logic->sourceIsForeign());
    EXPECT_FALSE(logic->targetIsForeign());
    logic->swapLanguages();
    EXPECT_EQ(ReadTran::sourceLanguages().at(logic->sourceIndex()).name, t("汉语（简体）"));
    EXPECT_EQ(ReadTran::targetLanguages().at(logic->targetIndex()).name, t("意大利语"));
    EXPECT_FALSE(logic->sourceIsForeign());
    EXPECT_TRUE(logic->targetIsForeign());
    // After the first swap the source is Simplified Chinese, so choosing target 1 and swapping
    // again gives the pair zh-CHT to zh-CHS, which shows the swap works between two Chinese
    // entries too.
    logic->targetChosen(1);
    logic->swapLanguages();
    EXPECT_EQ(ReadTran::sourceLanguages().at(logic->sourceIndex()).code, t("zh-CHT"));
    EXPECT_EQ(ReadTran::targetLanguages().at(logic->targetIndex()).code, t("zh-CHS"));
}

TEST_F(ReadTranTest, TranslatingFillsTheLowerPaneAndAnEmptyTextAsksNothing)
{
    server.answer = TranslatorFakeServer::response(200, "application/json",
                                                   t("{\"translatedText\":\"早上好\"}").toUtf8());
    auto logic = started();
    // Advancing by kCheckDelayMs fires the reachability check, and a 200 answer makes it count as
    // connected without any message box.
    program.clock.advance(ReadTran::kCheckDelayMs);
    ASSERT_TRUE(until([&] { return logic->isConnected(); }));
    EXPECT_TRUE(program.messenger.shown.isEmpty());
    // Clearing here leaves only the translation request to be counted at the end.
    server.requests.clear();

    // A whitespace-only text never starts a translation, even after a full second on the clock.
    logic->translateClicked(t("  \n "));
    program.clock.advance(1000);
    EXPECT_FALSE(logic->isTranslating());

    // The spy is made before the click so that both emissions are counted: one when the
    // translation is pending and one when the answer arrives.
    QSignalSpy target(logic.get(), &ReadTran::targetChanged);
    logic->translateClicked(t("Buongiorno"));
    program.clock.advance(ReadTran::kTranslateDelayMs);
    // The pane is told a translation is on its way, then told it has come.
    ASSERT_EQ(target.count(), 1);
    EXPECT_TRUE(logic->isTranslating());
    ASSERT_TRUE(until([&] { return logic->targetText() == t("早上好"); }));
    EXPECT_EQ(target.count(), 2);
    EXPECT_FALSE(logic->isTranslating());
    // Only the real text was sent, as a single POST to /translate, so the blank text reached the
    // server not at all.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests.first().startsWith("POST /translate "));
}

// A refused translation ends the wait in the pane as well as saying why.
TEST_F(ReadTranTest, ARefusedTranslationIsNoLongerShownAsOnItsWay)
{
    // A 500 answer turns into a message; the pane still gets its second targetChanged, now with
    // empty text, so it stops showing a translation on its way.
    server.answer = TranslatorFakeServer::response(500, "text/plain", "busy");
    auto logic = started();
    QSignalSpy target(logic.get(), &ReadTran::targetChanged);
    logic->translateClicked(t("Buongiorno"));
    program.clock.advance(ReadTran::kTranslateDelayMs);
    EXPECT_TRUE(logic->isTranslating());
    ASSERT_TRUE(until([&] { return !program.messenger.shown.isEmpty(); }));
    EXPECT_FALSE(logic->isTranslating());
    EXPECT_EQ(target.count(), 2);
    EXPECT_TRUE(logic->targetText().isEmpty());
}

TEST_F(ReadTranTest, AServiceThatCannotBeReachedIsReportedAtStart)
{
    // In CloseAtOnce mode the fake server drops every connection, so the reachability check fails
    // and a warning box is shown.
    server.mode = TranslatorFakeServer::Mode::CloseAtOnce;
    auto logic = started();
    program.clock.advance(ReadTran::kCheckDelayMs);
    ASSERT_TRUE(until([&] { return !program.messenger.shown.isEmpty(); }));
    EXPECT_TRUE(
        program.messenger.shown.first().text.startsWith(t("无法连接至因特网，无法使用在线翻译功能！")));
    EXPECT_EQ(program.messenger.shown.first().icon, Messenger::Icon::Warning);
    EXPECT_FALSE(logic->isConnected());
}

// The box comes once per run; opening the screen again says it only in the quiet line, and a
// service that answers later clears the line.
TEST_F(ReadTranTest, TheUnreachableServiceIsABoxOncePerRunThenALine)
{
    server.mode = TranslatorFakeServer::Mode::CloseAtOnce;
    // Three visits share one run, so the box count stays at 1 while each visit still fills its
    // notice line with the no-connection text and the server address.
    for (int visit = 0; visit < 3; ++visit) {
        auto logic = started();
        EXPECT_TRUE(logic->notice().isEmpty()) << visit;
        program.clock.advance(ReadTran::kCheckDelayMs);
        ASSERT_TRUE(until([&] { return !logic->notice().isEmpty(); })) << visit;
        EXPECT_TRUE(logic->notice().startsWith(ReadTran::noConnectionText())) << visit;
        EXPECT_TRUE(logic->notice().contains(server.address())) << visit;
        EXPECT_EQ(program.messenger.shown.size(), 1) << visit;
    }

    // A service that answers on a later visit clears the notice line, and no second box appears.
    server.mode = TranslatorFakeServer::Mode::Answer;
    server.answer = TranslatorFakeServer::response(200, "application/json",
                                                   t("{\"translatedText\":\"早上好\"}").toUtf8());
    auto logic = started();
    program.clock.advance(ReadTran::kCheckDelayMs);
    ASSERT_TRUE(until([&] { return logic->isConnected(); }));
    EXPECT_TRUE(logic->notice().isEmpty());
    EXPECT_EQ(program.messenger.shown.size(), 1);
}

TEST_F(ReadTranTest, TheMouseSelectionIsKeptOnlyWhenAskedFor)
{
    auto logic = started();
    // Before reading selections is switched on, a released selection is ignored.
    logic->mouseReleased(ReadTran::Pane::Target, t("Ciao a tutti"), t(" tutti "));
    EXPECT_FALSE(logic->selectionTaken());
    logic->readSelectionClicked(true);
    // A selection of spaces only is not taken, while " tutti " is taken trimmed to "tutti".
    logic->mouseReleased(ReadTran::Pane::Target, t("Ciao a tutti"), t("   "));
    EXPECT_FALSE(logic->selectionTaken());
    logic->mouseReleased(ReadTran::Pane::Target, t("Ciao a tutti"), t(" tutti "));
    EXPECT_TRUE(logic->selectionTaken());
    EXPECT_EQ(logic->selectionText(), t("tutti"));
}

// The reading is spoken, played on player 3, and when it has ended it becomes an MP3 file
// in the output folder if "转换MP3" is ticked.
TEST_F(ReadTranTest, ReadingAloudBecomesAnMp3WhenAsked)
{
    // The same steps run with conversion on and then off; the seconds differ (5 and 6) so each
    // pass has its own file name and a file left by the first pass cannot decide the second.
    for (const bool convert : {true, false}) {
        SCOPED_TRACE(convert);
        play.log.clear();
        // The file is named by the moment it is made.
        const QTime at(8, 30, convert ? 5 : 6);
        // With 2026-03-01 08:30:05 the expected name is "朗读20260301-083005.mp3", assembled below
        // from the fixed prefix and the seconds.
        program.context.now = [at] { return QDateTime(QDate(2026, 3, 1), at); };
        auto logic = started();
        logic->convertClicked(convert);
        logic->startReading(t("Buongiorno a tutti, oggi parliamo della città."), QString());
        // autoSpeak stays true from the start of reading until the reading ends.
        EXPECT_TRUE(program.state.autoSpeak);
        ASSERT_TRUE(until([&] { return play.log.contains(QStringLiteral("Play 3")); }));
        // The speech is loaded on player 3 from readingFile() at tempo 0, and the recording must
        // be over 1.5 seconds long, so it holds real speech.
        EXPECT_TRUE(play.log.contains(QStringLiteral("LoadFile 3 ") + ReadTran::readingFile()));
        EXPECT_TRUE(play.log.contains(QStringLiteral("SetTempo 3 0")));
        const DecodedSound speech = AudioDecoder::decodeFile(ReadTran::readingFile());
        ASSERT_TRUE(speech.ok());
        EXPECT_GT(speech.pcm.durationMs(), 1500);

        // Finishing player 3 ends the reading; the MP3 is made only after kConvertDelayMs more on
        // the clock.
        play.finish(3);
        program.clock.advance(ReadTran::kConvertDelayMs);
        EXPECT_FALSE(logic->isReading());
        EXPECT_FALSE(program.state.autoSpeak);
        const QString mp3 = program.folder() + QStringLiteral("out/朗读20260301-08300") +
                            QString::number(at.second()) + QStringLiteral(".mp3");
        EXPECT_EQ(QFileInfo::exists(mp3), convert);
        EXPECT_EQ(logic->notice(),
                  convert ? t("MP3文件已生成：") + QDir::toNativeSeparators(mp3) : QString());
        if (convert) {
            const DecodedSound out = AudioDecoder::decodeFile(mp3);
            ASSERT_TRUE(out.ok());
            EXPECT_EQ(out.pcm.sampleRate, 44100);
            EXPECT_EQ(out.pcm.channels, 2);
            // The MP3 is 44100 Hz stereo and within 30 ms of the recording's length, and after
            // conversion the recording itself is deleted.
            EXPECT_NEAR(out.pcm.durationMs(), speech.pcm.durationMs(), 30);
            EXPECT_FALSE(QFileInfo::exists(ReadTran::readingFile())) << "the recording is deleted";
        }
    }
}

TEST_F(ReadTranTest, StoppingEndsTheReadingWithoutAFile)
{
    program.context.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(8, 30, 5)); };
    auto logic = started();
    logic->convertClicked(true);
    // An empty source text reads nothing while the source pane is chosen.
    logic->startReading(QString(), QString());
    EXPECT_FALSE(logic->isReading()) << "nothing to read";
    // With the target pane chosen, the second argument is what is read and the first is ignored.
    logic->paneChosen(ReadTran::Pane::Target);
    logic->startReading(t("ignored"), t("你好，朋友们"));
    ASSERT_TRUE(until([&] { return play.log.contains(QStringLiteral("Play 3")); }));
    logic->stopReading();
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_FALSE(logic->isReading());
    // A second more on the clock after stopping still makes no MP3, although conversion was
    // ticked.
    program.clock.advance(1000);
    EXPECT_FALSE(
        QDir(program.folder() + QStringLiteral("out")).exists(QStringLiteral("朗读20260301-083005.mp3")));
}

// A speech the player cannot take (the decoder refuses over an hour of sound) ends the
// reading and says why, instead of blaming the speech engine.
TEST_F(ReadTranTest, ASpeechTooLongToPlayIsReportedAsSuch)
{
    // A failed load on the fake player must end the reading with the message about more than an
    // hour of sound, and the player is never started.
    play.loadSucceeds = false;
    auto logic = started();
    logic->startReading(t("Buongiorno a tutti."), QString());
    ASSERT_TRUE(until([&] { return !program.messenger.shown.isEmpty(); }));
    EXPECT_TRUE(program.messenger.shown.first().text.contains(t("超过一小时")));
    EXPECT_FALSE(logic->isReading());
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_FALSE(play.log.contains(QStringLiteral("Play 3")));
}

TEST(ReadTranText, TextFilesAreReadInUtf8OrTheChineseCodePage)
{
    const QString text = t("Città e perché\n城市和为什么");
    QStringEncoder gbk("GB18030");
    // UTF-8 with and without a byte order mark and GB18030 must all decode to the same text.
    const QByteArray cases[] = {
        text.toUtf8(),
        "\xEF\xBB\xBF" + text.toUtf8(),
        gbk.encode(text),
    };
    for (const QByteArray &bytes : cases)
        EXPECT_EQ(ReadTran::decodeText(bytes), text);
}

// What "载 入" may be handed: text comes back decoded; anything else comes back as a reason
// that names the file, and no text.
TEST(ReadTranText, FilesThatAreNotTextAreRefusedWithAReason)
{
    // The file helper writes bytes under the program folder and returns the full path; the reasons
    // quote only the file name.
    TestProgram program;
    const auto file = [&](const char *name, const QByteArray &bytes) {
        const QString path = program.folder() + QString::fromUtf8(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString big = file("大.txt", "ciao\n");
    ASSERT_TRUE(QFile::resize(big, ReadTran::kMaxTextFileBytes + 1)); // sparse: no real megabytes
    const QString limit = file("满.txt", QByteArray());
    // The file at exactly kMaxTextFileBytes passes the size check and is refused only as not text,
    // so the size limit admits files of that size.
    ASSERT_TRUE(QFile::resize(limit, ReadTran::kMaxTextFileBytes)); // zeros: not text either
    // A UTF-16LE file with a byte order mark loads as text too.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    struct Case
    {
        QString path;
        QString text;
        QString error; // what the reason starts with; empty when the file loads
    };
    // Each case gives a path, the text expected back and the start of the expected reason; a
    // missing file, one byte over the limit, the endless /dev/zero, all zeros and binary bytes
    // each have their own reason.
    const Case cases[] = {
        {file("课文.txt", utf16.encode(t("Buongiorno！早上好"))), t("Buongiorno！早上好"), {}},
        {file("空.txt", QByteArray()), {}, {}},
        {program.folder() + t("没有.txt"), {}, t("无法读取文件：没有.txt")},
        {big, {}, t("文件太大，无法载入：大.txt")},
        {QStringLiteral("/dev/zero"), {}, t("文件太大，无法载入：zero")}, // no size, no end
        {limit, {}, t("这不是文本文件，无法载入：满.txt")},
        {file("图片.txt", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
         {},
         t("这不是文本文件，无法载入：图片.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ReadTran::TextFile got = ReadTran::readTextFile(c.path);
        EXPECT_EQ(got.text, c.text);
        // When no error is expected the reason must be empty; otherwise it only has to start with
        // the expected words.
        if (c.error.isEmpty())
            EXPECT_TRUE(got.error.isEmpty()) << got.error.toStdString();
        else
            EXPECT_TRUE(got.error.startsWith(c.error)) << got.error.toStdString();
    }
}

} // namespace
