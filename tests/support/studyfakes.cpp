/*
 * Records what tests play on each player and answers every started sound with exactly one end
 * notice. It also builds an enciphered word book and a plain unfinished-word store in a
 * TestProgram's folder. In TimedSoundPlay, each load, Play, Stop and Close first calls cut(),
 * which marks a playing player idle and queues its number in m_pending. deliverPending() later
 * emits the queued notices, while finish() emits at once for a sound that ran to its end.
 * TestWordBook binds both databases, creates their tables, and points the program's context at its
 * own Databases and FieldCodec members, so it must outlive every use of that context.
 */
#include "studyfakes.h"

#include "coursedata/catalogue.h"
#include "coursedata/schema.h"

#include <QDir>
#include <QFile>

bool TimedSoundPlay::LoadFile(int player, const QString &path)
{
    // Loading over a sound that still plays ends that sound first, so its end notice is queued.
    // `player` must lie in 0..kPlayers-1, because every array here is indexed without a check.
    cut(player);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file is read whole into memory. A file that cannot be opened returns false and leaves
    // the previous sound in place, although a playing one has already been cut.
    loaded[std::size_t(player)] = file.readAll();
    loadedFile[std::size_t(player)] = path;
    return true;
}

bool TimedSoundPlay::LoadMemory(int player, QByteArray bytes)
{
    cut(player);
    loaded[std::size_t(player)] = bytes;
    loadedFile[std::size_t(player)].clear();
    // An empty block still replaces what was loaded, but it counts as a failed load. A later Play
    // of it then starts nothing.
    return !bytes.isEmpty();
}

void TimedSoundPlay::Play(int player)
{
    // Replaying a player that is still playing queues the old sound's notice first, so each
    // started sound keeps its own notice.
    cut(player);
    // With nothing loaded, Play starts nothing, records nothing and owes no notice.
    if (loaded[std::size_t(player)].isEmpty())
        return;
    playing[std::size_t(player)] = true;
    startedAt[std::size_t(player)] = m_clock.nowMs();
    // Volume and tempo are copied as they are at start, so a later SetVolume or SetTempo does not
    // change this record.
    played.append({player, loaded[std::size_t(player)], volume[std::size_t(player)],
                   tempo[std::size_t(player)], m_clock.nowMs()});
}

void TimedSoundPlay::cut(int player)
{
    // An idle player queues nothing, so a Stop after a finish, or two Stops in a row, give only
    // one notice for the sound.
    if (!playing[std::size_t(player)])
        return;
    playing[std::size_t(player)] = false;
    m_pending.push_back(player);
}

void TimedSoundPlay::finish(int player)
{
    // A sound that was already cut or finished is not announced again.
    if (!playing[std::size_t(player)])
        return;
    playing[std::size_t(player)] = false;
    emit SoundPlaybackDone(player);
}

void TimedSoundPlay::deliverPending()
{
    // The queue is emptied before any signal goes out, so a slot that cuts a sound again queues it
    // for the next call instead of this loop.
    const std::vector<int> pending = std::exchange(m_pending, {});
    for (int player : pending)
        emit SoundPlaybackDone(player);
}

QList<QByteArray> TimedSoundPlay::soundsOn(int player) const
{
    QList<QByteArray> sounds;
    for (const Played &p : played)
        if (p.player == player)
            sounds << p.sound;
    return sounds;
}

TestWordBook::TestWordBook(TestProgram &program)
    : m_program(program)
{
    QDir().mkpath(program.folder() + QStringLiteral("data"));
    QDir().mkpath(program.folder() + QStringLiteral("Temp"));
    // The word book gets a password and the unfinished store gets none ({}), and each is created
    // if missing.
    databases.bind(DbName::WordData, program.folder() + QStringLiteral("data/c_TEST.dat"),
                   QByteArrayLiteral("test-password"), Databases::Open::CreateIfMissing);
    Schema::create(databases, DbName::WordData, Schema::Store::WordBook);
    databases.bind(DbName::UnFinishedDB, program.folder() + QStringLiteral("data/TempDB.dat"), {},
                   Databases::Open::CreateIfMissing);
    Schema::create(databases, DbName::UnFinishedDB, Schema::Store::UnFinished);
    // The context keeps pointers to these members, so this object must outlive the context's use
    // of them.
    program.context.databases = &databases;
    program.context.codec = &codec;
}

void TestWordBook::addLesson(const QString &lesson, const QList<TestWord> &words)
{
    for (const TestWord &w : words) {
        Query insert(databases, DbName::WordData,
                     QStringLiteral("insert into TB_Word values(:w, :y, :x, :m, :sz, :sc, :l, :u, :b)"));
        // A word without text (nullopt) is bound as a null QVariant and lands as NULL. Text that
        // is present is enciphered by the codec for its field first.
        insert
            .bind(QStringLiteral(":w"), w.danCi ? QVariant(codec.encode(Field::DanCi, *w.danCi)) : QVariant())
            .bind(QStringLiteral(":y"), w.yinBiao)
            .bind(QStringLiteral(":x"), w.ciXing)
            .bind(QStringLiteral(":m"), w.ciYi ? QVariant(codec.encode(Field::CiYi, *w.ciYi)) : QVariant())
            .bind(QStringLiteral(":sz"), w.soundZv)
            .bind(QStringLiteral(":sc"), w.soundChi)
            .bind(QStringLiteral(":l"), lesson)
            .bind(QStringLiteral(":u"), QStringLiteral("测试单元"))
            .bind(QStringLiteral(":b"), QStringLiteral("测试词汇"));
        insert.exec();
    }
}

QList<TestWord> TestWordBook::numbered(int count)
{
    QList<TestWord> words;
    for (int i = 1; i <= count; ++i) {
        // For example, i = 2 gives "w2", "/w2/", "n.", "词2", and the recordings "zv:w2" and
        // "zh:w2".
        const QString w = QStringLiteral("w") + QString::number(i);
        words.append({w, QStringLiteral("/") + w + u'/', QStringLiteral("n."),
                      QStringLiteral("词") + QString::number(i), "zv:" + w.toUtf8(), "zh:" + w.toUtf8()});
    }
    return words;
}
