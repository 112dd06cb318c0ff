/*
 * Exercises the background speech worker and the component that fills in missing recordings in a
 * learner's library. The first test checks that the worker runs every posted task on one thread of
 * its own, with urgent tasks before queued background ones. A second test runs the real
 * synthesizer and decodes the MP3s it produces. The fixture tests drive UserRecordings with a fake
 * maker against a test library: each calls wake(), then polls isBusy() through waitFor until the
 * work done on the other thread has come back. The last test kills a child process mid-run and
 * checks that rows are whole and that a restart only finishes what is missing.
 */
#include "userlib/librarystore.h"
#include "userlib/userrecordings.h"

#include "coursedata/catalogue.h"
#include "speech/mp3codec.h"
#include "speech/phrasetable.h"
#include "speech/speechservice.h"

#include "libraryfixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Waits for work on other threads, with a deadline instead of a fixed sleep.
template <typename Done> bool waitFor(Done done)
{
    // Events are processed while waiting so that work reporting back through this thread's event
    // loop can finish; each pass blocks for at most 20 ms, and the whole wait gives up after 20 s.
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is checked once more after the loop, so a condition that became true during
    // the last pass still counts.
    return done();
}

TEST(SpeechService, RunsEveryTaskOnItsOneThreadUrgentOnesFirst)
{
    SpeechService service;
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    QStringList order;
    QSet<QThread *> threads;
    const auto record = [&](const QString &name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            order << name;
            threads << QThread::currentThread();
        };
    };
    // This first task blocks the worker until open is set, so the four posts below all queue up
    // behind it and their order comes from priority alone, not from a race with the worker.
    service.post([&] {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return open; });
    });
    service.post(record(QStringLiteral("background 1")));
    service.post(record(QStringLiteral("background 2")));
    // The true argument marks these tasks urgent; the expected order puts both before "background
    // 1" and "background 2", even though they were posted later.
    service.post(record(QStringLiteral("reading aloud 1")), true);
    service.post(record(QStringLiteral("reading aloud 2")), true);
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    released.notify_all();
    // Posted after the release, so this task may race with the worker, but it is still a
    // background task queued behind the first two.
    service.post(record(QStringLiteral("background 3")));
    service.run([] {}); // urgent: it may come before "background 3"
    // This background task is posted last and resets open. When the test sees open false, every
    // earlier background task on the single thread has already run.
    service.post([&] {
        std::lock_guard lock(mutex);
        open = false;
    });
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return !open;
    }));
    // The lock is held while reading, so the worker cannot append to order or threads during the
    // comparisons.
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (QStringList{QStringLiteral("reading aloud 1"), QStringLiteral("reading aloud 2"),
                                  QStringLiteral("background 1"), QStringLiteral("background 2"),
                                  QStringLiteral("background 3")}));
    // All five recorded tasks ran on one thread, and that thread is not the test's own.
    EXPECT_EQ(threads.size(), 1);
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
}

TEST(EntryRecordings, BothAreSpokenAndEncodedLikeTheCourseClips)
{
    PhraseTable phrases;
    phrases.add(QStringLiteral("银行"), QStringLiteral("yin2 hang2"));
    // The cases cover a plain word, a parenthesised note with a full-width note in the meaning,
    // and a question with punctuation.
    const struct
    {
        const char *text;
        const char *meaning;
    } cases[] = {
        {"la banca", "银行"},
        {"la casa (f.)", "房子（名词）"}, // notes are not read
        {"Dov'è la banca?", "银行在哪里？"},
    };
    for (const auto &c : cases) {
        EntryRecordings made;
        // made is read right after this call, so the test relies on run returning only once the
        // lambda has finished on the speech thread.
        SpeechService::instance().run([&] {
            made = makeEntryRecordings(QString::fromUtf8(c.text), QString::fromUtf8(c.meaning), phrases);
        });
        ASSERT_TRUE(made.ok()) << c.text << ": " << qPrintable(made.error);
        for (const QByteArray &mp3 : {made.italian, made.chinese}) {
            const DecodedMp3 decoded = decodeMp3(mp3);
            ASSERT_TRUE(decoded.ok) << c.text << ": " << qPrintable(decoded.error);
            EXPECT_EQ(decoded.sampleRate, Mp3Format::kSampleRate);
            EXPECT_EQ(decoded.channels, 1);
            // The length is bounded on both sides so that neither an empty clip nor a runaway one
            // passes.
            EXPECT_GT(decoded.seconds(), 0.3) << c.text;
            EXPECT_LT(decoded.seconds(), 5.0) << c.text;
            // Levelled to about -1 dBFS, as every course clip.
            EXPECT_GT(decoded.peak, 26000) << c.text;
        }
    }
    // The parenthesised note and the space before it are dropped from what is spoken.
    EXPECT_EQ(italianSpeechInput(QStringLiteral("la casa (f.)")), QStringLiteral("la casa"));
}

// A stand-in for the synthesizer: "it:<text>" and "zh:<meaning>", or an error.
struct FakeSpeech
{
    // Both counters are atomic because the maker runs on the speech thread while the test reads
    // and sets them from its own thread.
    std::atomic_int calls{0};
    std::atomic_bool fail{false};

    // The returned lambda captures this, so the FakeSpeech must outlive whatever holds the maker.
    UserRecordings::Maker maker()
    {
        return [this](const QString &text, const QString &meaning) {
            ++calls;
            EntryRecordings made;
            if (fail)
                made.error = QStringLiteral("espeak-ng has no voice 'it'");
            else {
                made.italian = "it:" + text.toUtf8();
                made.chinese = "zh:" + meaning.toUtf8();
            }
            return made;
        };
    }
};

class UserRecordingsTest : public ::testing::Test
{
protected:
    // Each store gets one unit, and the signals are collected into lists so the tests can inspect
    // the progress text and failure messages afterwards.
    UserRecordingsTest()
        : words(db.databases, db.codec, BookKind::Word)
        , sentences(db.databases, db.codec, BookKind::Sentence)
        , recordings(db.databases, db.codec, service, fake.maker())
    {
        words.addUnit(QStringLiteral("U"));
        sentences.addUnit(QStringLiteral("S"));
        QObject::connect(&recordings, &UserRecordings::progressed, [this](int done, int total) {
            progress << UserRecordings::progressText(done, total);
        });
        QObject::connect(&recordings, &UserRecordings::failed,
                         [this](const QString &message) { failures << message; });
    }

    qint64 addWord(const QString &text, const QString &meaning)
    {
        qint64 id = 0;
        LibraryEntry entry;
        entry.text = text;
        entry.meaning = meaning;
        // The entry goes into group "U第1组" of unit "U"; insertEntry fills id with the new row's
        // ID, and the ID stays 0 if the insert fails.
        EXPECT_TRUE(words.insertEntry(QStringLiteral("U"), QStringLiteral("U第1组"), entry, &id).ok());
        return id;
    }

    // "text|Sound_Zv|Sound_Chi" of every word, decoded.
    QStringList wordRecordings()
    {
        // DanCi is stored encoded, so it is decoded through the codec. A null blob shows as
        // "<null>", and the fake's blobs are UTF-8 so they read as text. If the query fails, its
        // status text becomes the only element, so any comparison fails with the reason visible.
        Query q(db.databases, DbName::UserData,
                QStringLiteral("select DanCi, Sound_Zv, Sound_Chi from TB_Word order by ID"));
        QStringList out;
        if (!q.open().ok())
            return {q.status().text()};
        while (q.next())
            out << db.codec.decode(Field::DanCi, q.text(QStringLiteral("DanCi"))) + u'|' +
                       (q.isNull(QStringLiteral("Sound_Zv"))
                            ? QStringLiteral("<null>")
                            : QString::fromUtf8(q.blob(QStringLiteral("Sound_Zv")))) +
                       u'|' +
                       (q.isNull(QStringLiteral("Sound_Chi"))
                            ? QStringLiteral("<null>")
                            : QString::fromUtf8(q.blob(QStringLiteral("Sound_Chi"))));
        return out;
    }

    bool runToEnd()
    {
        return waitFor([this] { return !recordings.isBusy(); });
    }

    // The member order matters: the stores and recordings take db's databases and codec, and fake
    // is built before recordings and destroyed after it, which keeps the captured maker valid.
    LibraryDatabase db;
    LibraryStore words;
    LibraryStore sentences;
    SpeechService service;
    FakeSpeech fake;
    UserRecordings recordings;
    QStringList progress;
    QStringList failures;
};

TEST_F(UserRecordingsTest, EveryEntryWithoutRecordingsIsFilledAndTheOthersAreLeftAlone)
{
    addWord(QStringLiteral("casa"), QStringLiteral("房子"));
    const qint64 recorded = addWord(QStringLiteral("banca"), QStringLiteral("银行"));
    addWord(QStringLiteral("mare"), QStringLiteral("海"));
    // This word gets placeholder blobs by hand, so it must keep them, and only the other two words
    // and the sentence are spoken, giving three calls and a total of 3.
    db.exec(QStringLiteral("update TB_Word set Sound_Zv=x'01', Sound_Chi=x'02' where ID=%1").arg(recorded));
    LibraryEntry sentence;
    sentence.text = QStringLiteral("Ciao!");
    sentence.meaning = QStringLiteral("你好！");
    ASSERT_TRUE(sentences.insertEntry(QStringLiteral("S"), QStringLiteral("S第1组"), sentence).ok());

    recordings.wake();
    // The speaking happens on the service's thread, so right after wake the work is still pending.
    EXPECT_TRUE(recordings.isBusy()); // nothing was spoken on this thread
    ASSERT_TRUE(runToEnd());

    EXPECT_EQ(wordRecordings(),
              (QStringList{QStringLiteral("casa|it:casa|zh:房子"), QStringLiteral("banca|\x01|\x02"),
                           QStringLiteral("mare|it:mare|zh:海")}));
    EXPECT_EQ(db.rows(QStringLiteral("select Sound_Zv, Sound_Chi from TB_Sentence")),
              QStringList{QStringLiteral("it:Ciao!|zh:你好！")});
    EXPECT_EQ(progress.first(), QStringLiteral("正在生成发音 0/3"));
    EXPECT_EQ(progress.last(), QStringLiteral("正在生成发音 3/3"));
    EXPECT_EQ(fake.calls, 3);

    // Nothing left: a second look speaks nothing.
    recordings.wake();
    // With no entry missing its recordings, wake does not become busy and the maker is not called
    // again.
    EXPECT_FALSE(recordings.isBusy());
    EXPECT_EQ(fake.calls, 3);
}

TEST_F(UserRecordingsTest, AnEditedTextOrMeaningIsSpokenAgainAndOtherEditsKeepTheRecordings)
{
    const qint64 id = addWord(QStringLiteral("casa"), QStringLiteral("房子"));
    recordings.wake();
    ASSERT_TRUE(runToEnd());

    // Only the third field changes here, and the recordings must survive that edit.
    LibraryEntry entry{id, QStringLiteral("casa"), QStringLiteral("n."), QStringLiteral("房子")};
    ASSERT_TRUE(words.updateEntry(QStringLiteral("U"), QStringLiteral("U第1组"), entry).ok());
    EXPECT_EQ(wordRecordings(), QStringList{QStringLiteral("casa|it:casa|zh:房子")});

    const struct
    {
        const char *text;
        const char *meaning;
    } edits[] = {{"casetta", "房子"}, {"casetta", "小房子"}};
    for (const auto &edit : edits) {
        entry.text = QString::fromUtf8(edit.text);
        entry.meaning = QString::fromUtf8(edit.meaning);
        ASSERT_TRUE(words.updateEntry(QStringLiteral("U"), QStringLiteral("U第1组"), entry).ok());
        // Changing the text or the meaning clears both blobs at once, and they stay null until the
        // next wake speaks the entry again.
        EXPECT_EQ(wordRecordings(), QStringList{entry.text + QStringLiteral("|<null>|<null>")});
        recordings.wake();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(wordRecordings(), QStringList{entry.text + QStringLiteral("|it:") + entry.text +
                                                QStringLiteral("|zh:") + entry.meaning});
    }
}

TEST_F(UserRecordingsTest, AnEntryEditedWhileBeingSpokenGetsTheRecordingsOfItsNewText)
{
    const qint64 id = addWord(QStringLiteral("casa"), QStringLiteral("房子"));
    // The update below lands before the first run can finish, so that run's result for "casa" must
    // not end up stored for the edited row.
    recordings.wake(); // "casa" is on its way to the speech thread
    const LibraryEntry entry{id, QStringLiteral("mare"), QString(), QStringLiteral("海")};
    ASSERT_TRUE(words.updateEntry(QStringLiteral("U"), QStringLiteral("U第1组"), entry).ok());
    recordings.wake();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(wordRecordings(), QStringList{QStringLiteral("mare|it:mare|zh:海")});
}

TEST_F(UserRecordingsTest, AMissingSynthesizerIsToldOnceAndLeavesTheEntriesAsTheyWere)
{
    fake.fail = true;
    addWord(QStringLiteral("casa"), QStringLiteral("房子"));
    addWord(QStringLiteral("mare"), QStringLiteral("海"));
    recordings.wake();
    ASSERT_TRUE(runToEnd());
    // The second wake must not call the maker for the entries that already failed: the call count
    // stays at 2, one per word.
    recordings.wake(); // the failed entries are not tried again in this run
    ASSERT_TRUE(runToEnd());
    // Two entries fail but only one message is expected, and it carries the maker's error text.
    EXPECT_EQ(failures, QStringList{QStringLiteral(
                            "有些单词没能生成发音（espeak-ng has no voice 'it'），它们播放时没有声音。")});
    EXPECT_EQ(fake.calls, 2);
    EXPECT_EQ(wordRecordings(),
              (QStringList{QStringLiteral("casa|<null>|<null>"), QStringLiteral("mare|<null>|<null>")}));
}

TEST_F(UserRecordingsTest, SwitchedOffItSpeaksNothing)
{
    addWord(QStringLiteral("casa"), QStringLiteral("房子"));
    // While disabled, wake never becomes busy and the row stays without recordings. Re-enabling
    // and waking again fills it in.
    recordings.setEnabled(false);
    recordings.wake();
    EXPECT_FALSE(recordings.isBusy());
    EXPECT_EQ(wordRecordings(), QStringList{QStringLiteral("casa|<null>|<null>")});
    recordings.setEnabled(true);
    recordings.wake();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(wordRecordings(), QStringList{QStringLiteral("casa|it:casa|zh:房子")});
}

// The program killed while it speaks: every entry is still there, each with both recordings
// or with none, and the next start makes only the missing ones.
TEST(UserRecordingsKill, AKillLosesNoEntryLeavesNoHalfRowAndTheNextStartGoesOn)
{
    LibraryDatabase db;
    LibraryStore words(db.databases, db.codec, BookKind::Word);
    words.addUnit(QStringLiteral("U"));
    constexpr int kEntries = 60;
    for (int i = 0; i < kEntries; ++i)
        ASSERT_TRUE(
            words
                .insertEntry(QStringLiteral("U"), QStringLiteral("U第1组"),
                             {0, QStringLiteral("parola %1").arg(i), QString(), QStringLiteral("词语")})
                .ok());
    const QString file = db.databases.file(DbName::UserData);
    // The connection is dropped so the child process can open the same file. rows() drops it again
    // after each read for the same reason.
    db.databases.disconnect(DbName::UserData);

    // Both recordings of every entry, in order (empty for none).
    using Row = std::pair<QByteArray, QByteArray>;
    const auto rows = [&] {
        Query q(db.databases, DbName::UserData,
                QStringLiteral("select Sound_Zv, Sound_Chi from TB_Word order by ID"));
        QList<Row> out;
        if (q.open().ok())
            while (q.next())
                out << Row{q.blob(QStringLiteral("Sound_Zv")), q.blob(QStringLiteral("Sound_Chi"))};
        q.close();
        db.databases.disconnect(DbName::UserData);
        return out;
    };
    // A row counts as recorded only when both blobs are non-empty.
    const auto recorded = [](const QList<Row> &all) {
        return std::count_if(all.cbegin(), all.cend(),
                             [](const Row &r) { return !r.first.isEmpty() && !r.second.isEmpty(); });
    };

    QProcess child;
    // ZV_USERRECORDINGS_CHILD names the child executable; it gets the library file and its
    // password.
    child.start(QStringLiteral(ZV_USERRECORDINGS_CHILD), {file, QStringLiteral("user-test")});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once a few entries are done, in the middle of the others.
    QByteArray progress;
    // Standard output is read in 20 ms slices until the child reports 5 entries done or stops on
    // its own.
    ASSERT_TRUE(waitFor([&] {
        child.waitForReadyRead(20);
        progress += child.readAllStandardOutput();
        return progress.contains("正在生成发音 5/") || child.state() == QProcess::NotRunning;
    }));
    // A child that already exited would make the kill prove nothing, so its output is printed to
    // show why it stopped.
    ASSERT_EQ(child.state(), QProcess::Running)
        << progress.constData() << child.readAllStandardError().constData();
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const QList<Row> afterKill = rows();
    ASSERT_EQ(afterKill.size(), kEntries);
    const auto doneBefore = recorded(afterKill);
    // Bounds the kill: at least the reported five are stored, and not all sixty.
    EXPECT_GE(doneBefore, 5);
    EXPECT_LT(doneBefore, kEntries);
    for (const Row &row : afterKill) {
        // Each row must have both recordings or neither, and any stored recording must decode in
        // full.
        EXPECT_EQ(row.first.isEmpty(), row.second.isEmpty()) << "a half-written row";
        if (!row.first.isEmpty()) {
            EXPECT_TRUE(decodeMp3(row.first).ok && decodeMp3(row.second).ok) << "a recording cut short";
        }
    }

    child.start(QStringLiteral(ZV_USERRECORDINGS_CHILD), {file, QStringLiteral("user-test")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0);
    const QByteArray said = child.readAllStandardOutput();
    // The restart counts only what is left: with 7 done before the kill, it must print "正在生成发音
    // 53/53".
    EXPECT_TRUE(said.contains(QStringLiteral("正在生成发音 %1/%1").arg(kEntries - doneBefore).toUtf8()))
        << said.constData();
    const QList<Row> afterRestart = rows();
    EXPECT_EQ(recorded(afterRestart), kEntries);
    // Entries recorded before the kill must come back byte for byte, showing the restart did not
    // speak them again.
    for (int i = 0; i < kEntries; ++i)
        if (!afterKill[i].first.isEmpty()) {
            EXPECT_EQ(afterRestart[i], afterKill[i]) << "the restart made entry " << i << " again";
        }
}

} // namespace
