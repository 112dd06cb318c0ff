/*
 * Writes a small fixture course of word and sentence lessons, voice tables, documents, samples and
 * pictures, then checks the program folder the course builder makes from it. It checks the file
 * list, encryption, catalogue rows, enciphered text, recordings, effect and silent sounds,
 * resources, rebuilds, error reports, the inspector and the command line. writeCourse() lays out
 * fixtureFiles() and two real recordings. BuiltCourse tests share one build made once per suite,
 * while CourseRebuild and CourseSources tests build temporary copies of their own. rows() opens a
 * built database with the course password unless told otherwise and returns each row as a column
 * map. snapshot() records the size and time of each file, so a test can tell whether a build
 * touched the folder.
 */
#include "clipstore.h"
#include "coursebuilder.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "effectsounds.h"
#include "inspector.h"
#include "speech.h"
#include "speech/mp3codec.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The number prefixes set folder order and are not part of the names: the catalogue shows "第一单元"
// and "第1课".
const QString kWordLesson1 = QStringLiteral("words/01-测试词汇/01-第一单元/01-第1课.tsv");
const QString kWordLesson2 = QStringLiteral("words/01-测试词汇/01-第一单元/02-第2课.tsv");
const QString kSentenceLesson = QStringLiteral("sentences/01-测试句子/01-句子单元/01-句子第1组.tsv");
const QString kGrammarDocument = QStringLiteral("docs/grammar/genere.htm");

// The lessons' words, in the order of their files.
struct Word
{
    const char *word;
    const char *phonetic; // empty: the synthesizer's
    const char *partOfSpeech;
    const char *meaning;
    // Tone-digit pinyin of the meaning, with one syllable per Chinese character and " ; " where
    // the meaning has "；". The builder rejects a count that does not match.
    const char *reading;
    // Decides which lesson file fixtureFiles() writes the word into, and is what TB_Word's Lesson
    // column must hold.
    const char *lesson;
};
// Rows of TB_Word are expected in exactly this order.
const Word kWords[] = {
    {"così", "/koˈzi/", "adv.", "这样；如此", "zhe4 yang4 ; ru2 ci3", "第1课"},
    {"casa (f.)", "/ˈkaːza/", "n.", "房子；家（住所）", "fang2 zi5 ; jia1", "第1课"},
    {"libro", "", "n.", "书", "shu1", "第1课"},
    {"gatto (m.)", "/ˈgatto/", "n.", "猫", "mao1", "第2课"},
};

struct Sentence
{
    const char *sentence;
    const char *translation;
    const char *reading;
};
// The second sentence is given a Chinese recording in fixtureFiles(), and the first is asked for
// by its reading in the catalogue test.
const Sentence kSentences[] = {
    {"L’ho visto ieri.", "我昨天看见他了。", "wo3 zuo2 tian1 kan4 jian4 ta1 le5 ."},
    {"Dov’è la stazione?", "火车站在哪里？", "huo3 che1 zhan4 zai4 na3 li3 ?"},
};

// A red disc on a transparent square: the first icon comes from this SVG, the other
// fourteen are drawn as placeholders.
const char kIconSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<circle cx="50" cy="50" r="45" fill="#ff0000"/></svg>)";
// 400×300 has the same 4:3 shape as the 800×600 pictures, so scaling it fills the whole frame.
const char kPictureSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 300">
<rect width="400" height="300" fill="#0000ff"/></svg>)";

QMap<QString, QByteArray> fixtureFiles()
{
    QMap<QString, QByteArray> files;
    // A book's book.txt names the database file it becomes. A '#' line is a comment.
    files[QStringLiteral("words/01-测试词汇/book.txt")] = "# the word book\nDBFileName=c_TEST.dat\n";
    // Lesson 1 starts with a comment line and lesson 2 has none, so both forms are built.
    QByteArray lesson1 = "# word\tphonetic\tpart of speech\tmeaning\n";
    QByteArray lesson2;
    for (const Word &word : kWords) {
        // Five TAB fields: word, phonetic, part of speech, meaning, reading.
        QByteArray line = QByteArray(word.word) + '\t' + word.phonetic + '\t' + word.partOfSpeech + '\t' +
                          word.meaning + '\t' + word.reading;
        if (QByteArray(word.lesson) == "第1课")
            lesson1 += line + '\n';
        else
            lesson2 += line + "\tgatto.mp3\n"; // a real recording replaces the synthesized word
    }
    // The extra "\n" leaves an empty last line, which the builder must accept.
    files[kWordLesson1] = lesson1 + "\n";
    files[kWordLesson2] = lesson2;
    // The sentence book and lesson use CRLF line ends, so the parser must accept them as well as
    // LF.
    files[QStringLiteral("sentences/01-测试句子/book.txt")] = "DBFileName=j_TEST.dat\r\n";
    QByteArray sentences;
    for (const Sentence &sentence : kSentences)
        sentences +=
            QByteArray(sentence.sentence) + '\t' + sentence.translation + '\t' + sentence.reading + "\r\n";
    // The second sentence's translation has a real recording, as a WAV file to be converted.
    sentences.replace("na3 li3 ?\r\n", "na3 li3 ?\t\tzh/stazione.wav\r\n");
    files[kSentenceLesson] = sentences;
    files[QStringLiteral("voice/letters.tsv")] = "# letter\tspoken\nA\ta\nB\tbi\n";
    // The phonetic chart row: key, symbol twice, and the document under voice/phonetics/.
    files[QStringLiteral("voice/phonetics.tsv")] = "h01\ti\ti\th01.htm\n";
    files[QStringLiteral("voice/phonetics/h01.htm")] = "<h2>i 前元音</h2><p>舌尖抵住下齿背。</p>";
    files[QStringLiteral("voice/samples.tsv")] = "i\tvino\t葡萄酒\t/ˈviːno/\tpu2 tao2 jiu3\n";
    // Tree rows are key, parent key (0 for the top), caption and document. A row without a
    // document only groups others.
    files[QStringLiteral("docs/introduction/tree.tsv")] = "1\t0\t发音基础\t\n11\t1\t字母表\talfabeto.htm\n";
    files[QStringLiteral("docs/introduction/alfabeto.htm")] = "<h2>字母表</h2><p>A B C</p>";
    files[QStringLiteral("docs/grammar/tree.tsv")] =
        "1\t0\t名词\t\n11\t1\t名词的性\t\n111\t11\t阴性和阳性\tgenere.htm\n";
    files[kGrammarDocument] = "<h2>阴性和阳性</h2><p>casa 是阴性。</p>";
    // Each sample line is a language code and its text; the Chinese one adds its reading.
    files[QStringLiteral("samples.txt")] = "it\tCiao, casa!\nzh\t大家好！\tda4 jia1 hao3 !\n";
    files[QStringLiteral("resources/icons/01.svg")] = kIconSvg;
    files[QStringLiteral("resources/pictures/01.svg")] = kPictureSvg;
    return files;
}

// Makes int(seconds × sampleRate) samples of a sine with amplitude 12000. The 0.5 s tone used for
// the WAV is therefore int(0.5 × sampleRate) samples long.
Pcm tone(double frequency, double seconds)
{
    Pcm pcm;
    pcm.sampleRate = Mp3Format::kSampleRate;
    for (int i = 0; i < int(seconds * pcm.sampleRate); ++i)
        pcm.samples.append(qint16(12000 * std::sin(2 * M_PI * frequency * i / pcm.sampleRate)));
    return pcm;
}

// A 44.1 kHz stereo WAV made of a 22.05 kHz mono signal, as a recorder might give it.
QByteArray stereoWav(const Pcm &pcm)
{
    // Each mono sample becomes two stereo frames, which doubles the rate while keeping the length.
    const quint32 frames = quint32(pcm.samples.size() * 2);
    QByteArray wav(44, '\0');
    auto put = [&wav](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav[at + i] = char((value >> (8 * i)) & 0xff);
    };
    wav.replace(0, 4, "RIFF");
    // The RIFF size is 36 + data bytes, and each frame is 4 bytes. For example, 1000 samples give
    // 2000 frames, 8000 data bytes and a RIFF size of 8036.
    put(4, 36 + frames * 4, 4);
    wav.replace(8, 8, "WAVEfmt ");
    // The fmt chunk: 16 bytes long, format 1 (PCM), 2 channels, 44100 Hz, 44100 × 4 bytes per
    // second, 4 bytes per frame and 16 bits per sample.
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 2, 2);
    put(24, 44100, 4);
    put(28, 44100 * 4, 4);
    put(32, 4, 2);
    put(34, 16, 2);
    wav.replace(36, 4, "data");
    put(40, frames * 4, 4);
    for (qint16 sample : pcm.samples) {
        // Four little-endian copies of each sample: left and right for each of the two frames.
        for (int copy = 0; copy < 4; ++copy) { // two frames of two channels
            wav.append(char(sample & 0xff));
            wav.append(char((sample >> 8) & 0xff));
        }
    }
    return wav;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An ASSERT in a void helper only returns from the helper; the calling test goes on, but it is
    // already marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeCourse(const QString &root, const QMap<QString, QByteArray> &files)
{
    // Keys are paths relative to the course root. Truncate lets a test write its own version over
    // a fixture file with the same helper.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        writeFile(root + u'/' + it.key(), it.value());
    // 0.6 s of 440 Hz already encoded as MP3, and 0.5 s of 330 Hz as a stereo WAV the builder must
    // convert.
    writeFile(root + QStringLiteral("/recordings/gatto.mp3"), encodeMp3(tone(440.0, 0.6)));
    writeFile(root + QStringLiteral("/recordings/zh/stazione.wav"), stereoWav(tone(330.0, 0.5)));
}

void replaceInFile(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QByteArray content = readFile(path);
    // Fails when the text is absent, so a changed fixture cannot quietly turn a case into one that
    // changes nothing. Every occurrence is replaced.
    ASSERT_TRUE(content.contains(from)) << qPrintable(path);
    writeFile(path, content.replace(from, to));
}

BuildReport build(const QString &course, const QString &program, const QString &cache)
{
    // Builds with two workers and the zvcourse program named by ZVCOURSE_PROGRAM.
    return CourseBuilder::build({course, program, cache, 2, QStringLiteral(ZVCOURSE_PROGRAM)}, {});
}

std::string joined(const QStringList &lines)
{
    return lines.join(u'\n').toStdString();
}

// Every file under a folder with its size and time, to see whether a build touched any.
QMap<QString, QPair<qint64, qint64>> snapshot(const QString &folder)
{
    QMap<QString, QPair<qint64, qint64>> files;
    // Hidden files count too. Keys are paths relative to the folder, and values are size and
    // modification time in ms.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.insert(QDir(folder).relativeFilePath(info.filePath()),
                     {info.size(), info.lastModified().toMSecsSinceEpoch()});
    }
    return files;
}

QList<QVariantMap> rows(const QString &file, const QString &sql, const QByteArray &password = {})
{
    Databases databases;
    databases.bind(QStringLiteral("db"), file,
                   password.isNull() ? CourseSecrets::coursePassword(nullptr) : password);
    Query query(databases, QStringLiteral("db"), sql);
    // EXPECT rather than ASSERT, because this helper returns a value. A failed open gives an empty
    // list, which the caller's size check then reports.
    EXPECT_TRUE(query.open().ok()) << qPrintable(query.status().text());
    QList<QVariantMap> result;
    while (query.next()) {
        QVariantMap row;
        for (const QString &column : query.columns())
            row.insert(column, query.value(column));
        result.append(row);
    }
    return result;
}

// One build of the fixture course, shared by the tests that only read it.
struct SharedBuild
{
    // Writes and builds once. Whether the build succeeded is checked in each test's SetUp, not
    // here.
    SharedBuild()
    {
        writeCourse(course(), fixtureFiles());
        // The clip cache named by ZV_TEST_CLIP_CACHE outlives this build, so clips synthesized
        // once are reused.
        report = build(course(), program(), QStringLiteral(ZV_TEST_CLIP_CACHE));
    }
    QString course() const { return dir.path() + QStringLiteral("/course"); }
    QString program() const { return dir.path() + QStringLiteral("/program"); }
    QString file(const QString &relative) const { return program() + u'/' + relative; }

    QTemporaryDir dir;
    BuildReport report;
};

// A course and program folder of a test's own, built once with an empty clip cache.
struct OwnCopy
{
    OwnCopy()
    {
        writeCourse(course(), fixtureFiles());
        // The cache folder starts empty, so this first build synthesizes every clip into it.
        first = build(course(), program(), cache());
    }
    QString course() const { return dir.path() + QStringLiteral("/course"); }
    QString program() const { return dir.path() + QStringLiteral("/program"); }
    QString cache() const { return dir.path() + QStringLiteral("/cache"); }
    // Uses the same cache as the first build, so unchanged clips need no new synthesis.
    BuildReport rebuild() const { return build(course(), program(), cache()); }

    QTemporaryDir dir;
    BuildReport first;
};

// Tests that only read the fixture course's build share one.
class BuiltCourse : public ::testing::Test
{
protected:
    // One build for the whole suite. TearDownTestSuite frees it, and its QTemporaryDir removes the
    // folders.
    static void SetUpTestSuite() { shared = std::make_unique<SharedBuild>(); }
    static void TearDownTestSuite() { shared.reset(); }

    // If the shared build failed, every test stops here and shows the builder's errors.
    void SetUp() override { ASSERT_TRUE(shared->report.ok) << joined(shared->report.errors); }

    static inline std::unique_ptr<SharedBuild> shared;
    FieldCodec codec;
};

// Tests that change a course or a program folder work on copies of their own.
class CourseRebuild : public ::testing::Test
{
protected:
    FieldCodec codec;
};

TEST_F(BuiltCourse, WritesEveryFileOfTheProgramFolder)
{
    // Every listed path, relative to the program folder, must be a non-empty file.
    const QStringList expected{
        "data/m_Data.dat", "data/c_TEST.dat",
        "data/j_TEST.dat", "data/VoiceDB.dat",
        "data/GData.dat",  "data/Resource.dat",
        "data/u_Data.dat", "data/VoiceName.Dat",
        "data/TempDB.dat", "data/Ita.mp3",
        "data/Chi.mp3",    "ok.wav",
        "no.wav",          "click.wav",
        "fail.wav",        "WRONG.wav",
        "pass.wav",        "OK.wav",
        "Fail.wav",        "Win.wav",
        "MuteData/1.MP3",  "MuteData/2.MP3",
        "MuteData/3.MP3",  "MuteData/4.MP3",
        "MuteData/5.MP3",
    };
    for (const QString &relative : expected) {
        const QFileInfo info(shared->file(relative));
        EXPECT_TRUE(info.isFile() && info.size() > 0) << qPrintable(relative);
    }
    // The work folder of the build is gone.
    EXPECT_FALSE(QFileInfo::exists(shared->file(QStringLiteral(".zvcourse-work"))));
}

TEST_F(BuiltCourse, CourseFilesAreEncryptedAndTheUnfinishedStoreIsPlain)
{
    // The 16-byte header of a plain SQLite file, NUL included, which is why the size is given
    // explicitly.
    const QByteArray sqliteHeader("SQLite format 3\0", 16);
    const struct
    {
        const char *file;
        bool encrypted;
    } cases[] = {
        {"data/m_Data.dat", true},  {"data/c_TEST.dat", true},    {"data/j_TEST.dat", true},
        {"data/VoiceDB.dat", true}, {"data/GData.dat", true},     {"data/Resource.dat", true},
        {"data/u_Data.dat", true},  {"data/VoiceName.Dat", true}, {"data/TempDB.dat", false},
    };
    for (const auto &c : cases) {
        const QString path = shared->file(QString::fromUtf8(c.file));
        // An encrypted file must not start with the header, and the plain one must.
        EXPECT_EQ(readFile(path).startsWith(sqliteHeader), !c.encrypted) << c.file;

        Databases databases;
        databases.bind(QStringLiteral("right"), path,
                       c.encrypted ? CourseSecrets::coursePassword(nullptr) : QByteArray());
        EXPECT_TRUE(databases.connect(QStringLiteral("right")).ok()) << c.file;
        if (c.encrypted) {
            databases.bind(QStringLiteral("wrong"), path, QByteArrayLiteral("not the password"));
            // Opening with a wrong password must fail with code 26 rather than open an unreadable
            // file.
            EXPECT_EQ(databases.connect(QStringLiteral("wrong")).code, 26) << c.file;
        }
    }
}

TEST_F(BuiltCourse, CatalogueFollowsTheFolderOrderAndListsTheLearnersBooks)
{
    const QString menu = shared->file(QStringLiteral("data/m_Data.dat"));
    // Books follow the course folder order. The learner's own book, which has no source folder,
    // comes last with u_Data.dat.
    const auto books = rows(menu, QStringLiteral("select * from TB_cBook order by ID"));
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(books[0]["Book"].toString(), QStringLiteral("测试词汇"));
    EXPECT_EQ(books[0]["DBFileName"].toString(), QStringLiteral("c_TEST.dat"));
    EXPECT_EQ(books[1]["Book"].toString(), QStringLiteral("用户词库"));
    EXPECT_EQ(books[1]["DBFileName"].toString(), QStringLiteral("u_Data.dat"));

    const auto sentenceBooks = rows(menu, QStringLiteral("select * from TB_jBook order by ID"));
    ASSERT_EQ(sentenceBooks.size(), 2);
    EXPECT_EQ(sentenceBooks[0]["DBFileName"].toString(), QStringLiteral("j_TEST.dat"));
    EXPECT_EQ(sentenceBooks[1]["Book"].toString(), QStringLiteral("用户句子"));

    // Both lesson files share the one unit folder, so there is a single unit row.
    const auto units = rows(menu, QStringLiteral("select * from TB_cUnit order by ID"));
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units[0]["Unit"].toString(), QStringLiteral("第一单元"));
    const auto lessons = rows(menu, QStringLiteral("select * from TB_cLesson order by ID"));
    ASSERT_EQ(lessons.size(), 2);
    EXPECT_EQ(lessons[0]["Lesson"].toString(), QStringLiteral("第1课"));
    EXPECT_EQ(lessons[1]["Lesson"].toString(), QStringLiteral("第2课"));
    EXPECT_EQ(lessons[1]["Unit"].toString(), QStringLiteral("第一单元"));
    EXPECT_EQ(lessons[1]["Book"].toString(), QStringLiteral("测试词汇"));
}

// The reviewed readings, phrase by phrase, for the learner's own Chinese.
TEST_F(BuiltCourse, CatalogueHoldsThePhraseReadingsOfTheCourse)
{
    const QString menu = shared->file(QStringLiteral("data/m_Data.dat"));
    QHash<QString, QString> readings;
    for (const auto &row : rows(menu, QStringLiteral("select Phrase, Reading from TB_Reading")))
        readings.insert(row["Phrase"].toString(), row["Reading"].toString());
    // "房子；家（住所）" with reading "fang2 zi5 ; jia1" splits into 房子 → fang2 zi5 and 家 → jia1. The note
    // in parentheses gets no reading.
    EXPECT_EQ(readings.value(QStringLiteral("房子")), QStringLiteral("fang2 zi5"));
    EXPECT_EQ(readings.value(QStringLiteral("家")), QStringLiteral("jia1"));
    // For the sentence, the final "。" and its " ." are dropped from the phrase and its reading.
    EXPECT_EQ(readings.value(QStringLiteral("我昨天看见他了")),
              QStringLiteral("wo3 zuo2 tian1 kan4 jian4 ta1 le5"));
    EXPECT_FALSE(readings.contains(QStringLiteral("住所"))) << "a note has no reading";
}

TEST_F(BuiltCourse, TextFieldsAreUpperCaseHexThatDecodesToTheSource)
{
    // The whole value must be one or more groups of 16 upper-case hex digits. Lower case, or a
    // length that is not a multiple of 16, fails.
    const QRegularExpression upperHex(QStringLiteral("^(?:[0-9A-F]{16})+$"));
    const auto words =
        rows(shared->file(QStringLiteral("data/c_TEST.dat")), QStringLiteral("select * from TB_Word"));
    // Rows are compared with kWords by position, which relies on the build inserting them in file
    // order.
    ASSERT_EQ(words.size(), qsizetype(std::size(kWords)));
    for (int i = 0; i < words.size(); ++i) {
        const Word &expected = kWords[i];
        const QString danCi = words[i]["DanCi"].toString();
        const QString ciYi = words[i]["CiYi"].toString();
        EXPECT_TRUE(upperHex.match(danCi).hasMatch()) << qPrintable(danCi);
        EXPECT_TRUE(upperHex.match(ciYi).hasMatch()) << qPrintable(ciYi);
        EXPECT_EQ(codec.decode(Field::DanCi, danCi), QString::fromUtf8(expected.word));
        EXPECT_EQ(codec.decode(Field::CiYi, ciYi), QString::fromUtf8(expected.meaning));
        EXPECT_EQ(words[i]["CiXing"].toString(), QString::fromUtf8(expected.partOfSpeech));
        EXPECT_EQ(words[i]["Lesson"].toString(), QString::fromUtf8(expected.lesson));
        EXPECT_EQ(words[i]["Unit"].toString(), QStringLiteral("第一单元"));
        EXPECT_EQ(words[i]["Book"].toString(), QStringLiteral("测试词汇"));
        const QString phonetic = words[i]["YinBiao"].toString();
        // A given transcription is stored verbatim. libro's empty one is filled by the
        // synthesizer, so only its shape is checked.
        if (*expected.phonetic)
            EXPECT_EQ(phonetic, QString::fromUtf8(expected.phonetic));
        else // the synthesizer's IPA, e.g. "/lˈibro/"
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^/l.*bro/$")).match(phonetic).hasMatch())
                << qPrintable(phonetic);
    }

    const auto sentences =
        rows(shared->file(QStringLiteral("data/j_TEST.dat")), QStringLiteral("select * from TB_Sentence"));
    ASSERT_EQ(sentences.size(), qsizetype(std::size(kSentences)));
    for (int i = 0; i < sentences.size(); ++i) {
        const QString juZi = sentences[i]["JuZi"].toString();
        EXPECT_TRUE(upperHex.match(juZi).hasMatch()) << qPrintable(juZi);
        EXPECT_EQ(codec.decode(Field::JuZi, juZi), QString::fromUtf8(kSentences[i].sentence));
        EXPECT_EQ(codec.decode(Field::JuYi, sentences[i]["JuYi"].toString()),
                  QString::fromUtf8(kSentences[i].translation));
        EXPECT_EQ(sentences[i]["Lesson"].toString(), QStringLiteral("句子第1组"));
    }
}

TEST_F(BuiltCourse, EveryRecordingDecodesToSpeechOfPlausibleLength)
{
    struct Source
    {
        const char *file;
        const char *sql;
    };
    // "union all" takes both columns of every row: 4 words give 8, 2 sentences give 4, and 2
    // letters plus 1 symbol plus 1 sample give 4.
    const Source sources[] = {
        {"data/c_TEST.dat", "select Sound_Zv as S from TB_Word union all select Sound_Chi from TB_Word"},
        {"data/j_TEST.dat",
         "select Sound_Zv as S from TB_Sentence union all select Sound_Chi from TB_Sentence"},
        {"data/VoiceDB.dat", "select Sound as S from ItalianLetter union all select Sound from Phonetic "
                             "union all select Sound from WordSample"},
    };
    QList<QPair<QString, QByteArray>> recordings;
    for (const Source &source : sources) {
        const auto found = rows(shared->file(QString::fromUtf8(source.file)), QString::fromUtf8(source.sql));
        for (int i = 0; i < found.size(); ++i)
            recordings.append({QStringLiteral("%1 #%2").arg(QString::fromUtf8(source.file)).arg(i),
                               found[i]["S"].toByteArray()});
    }
    for (const char *sample : {"data/Ita.mp3", "data/Chi.mp3"})
        recordings.append({QString::fromUtf8(sample), readFile(shared->file(QString::fromUtf8(sample)))});
    // 8 + 4 + 4 from the tables, plus the two voice samples, makes 18.
    ASSERT_EQ(recordings.size(), 8 + 4 + 4 + 2);

    for (const auto &[name, mp3] : recordings) {
        const DecodedMp3 decoded = decodeMp3(mp3);
        ASSERT_TRUE(decoded.ok) << qPrintable(name) << ": " << qPrintable(decoded.error);
        EXPECT_EQ(decoded.sampleRate, Mp3Format::kSampleRate) << qPrintable(name);
        // A peak above 4000 and 0.2 to 6 seconds of length rule out silence and truncated or
        // runaway clips.
        EXPECT_GT(decoded.peak, 4000) << qPrintable(name);
        EXPECT_GT(decoded.seconds(), 0.2) << qPrintable(name);
        EXPECT_LT(decoded.seconds(), 6.0) << qPrintable(name);
    }
}

TEST_F(BuiltCourse, RecordingsSayTheTranscriptionAndTheReading)
{
    // Each stored recording is the cached clip of exactly this synthesizer input.
    const ClipStore store(QStringLiteral(ZV_TEST_CLIP_CACHE));
    const QString it = Speech::kItalianVoice;
    const QString zh = Speech::kChineseVoice;
    const struct
    {
        const char *file;
        const char *sql;
        QString input;
        QString voice;
    } cases[] = {
        {"data/c_TEST.dat", "select Sound_Zv as S from TB_Word where Lesson='第1课' limit 1 offset 1",
         QStringLiteral("[[k'a:za]]"), it},
        {"data/c_TEST.dat", "select Sound_Zv as S from TB_Word where Lesson='第1课' limit 1",
         QStringLiteral("[[koz'i]]"), it},
        {"data/c_TEST.dat", "select Sound_Zv as S from TB_Word where Lesson='第1课' limit 1 offset 2",
         QStringLiteral("libro"), it}, // no transcription: the synthesizer's own reading
        {"data/c_TEST.dat", "select Sound_Chi as S from TB_Word where Lesson='第1课' limit 1 offset 1",
         QStringLiteral("fang2 zi5 ; jia1"), zh},
        {"data/j_TEST.dat", "select Sound_Chi as S from TB_Sentence limit 1",
         QStringLiteral("wo3 zuo2 tian1 kan4 jian4 ta1 le5 ."), zh},
        {"data/VoiceDB.dat", "select Sound as S from WordSample", QStringLiteral("[[v'i:no]]"), it},
    };
    for (const auto &c : cases) {
        const auto found = rows(shared->file(QString::fromUtf8(c.file)), QString::fromUtf8(c.sql));
        ASSERT_EQ(found.size(), 1) << c.sql;
        // The stored bytes must equal the cached clip for this exact input and voice. An empty
        // clip means the build used a different input.
        const QByteArray expected = store.clip(ClipSource::speech(c.input, c.voice));
        EXPECT_FALSE(expected.isEmpty()) << qPrintable(c.input) << " was never synthesized";
        EXPECT_EQ(found[0]["S"].toByteArray(), expected) << qPrintable(c.input);
    }
    // The voice sample is a sentence: its course word is said from the transcription.
    const QByteArray italianSample = store.clip(ClipSource::speech(QStringLiteral("Ciao, [[k'a:za]]!"), it));
    EXPECT_FALSE(italianSample.isEmpty());
    EXPECT_EQ(readFile(shared->file(QStringLiteral("data/Ita.mp3"))), italianSample);
    EXPECT_EQ(readFile(shared->file(QStringLiteral("data/Chi.mp3"))),
              store.clip(ClipSource::speech(QStringLiteral("da4 jia1 hao3 !"), zh)));
}

TEST_F(BuiltCourse, NamedRecordingReplacesTheSynthesizedOne)
{
    const auto gatto = rows(shared->file(QStringLiteral("data/c_TEST.dat")),
                            QStringLiteral("select Sound_Zv, Sound_Chi from TB_Word where Lesson='第2课'"));
    ASSERT_EQ(gatto.size(), 1);
    // The named MP3 is stored byte for byte, not re-encoded.
    EXPECT_EQ(gatto[0]["Sound_Zv"].toByteArray(),
              readFile(shared->course() + QStringLiteral("/recordings/gatto.mp3")));
    // The meaning named no recording and is spoken.
    EXPECT_TRUE(decodeMp3(gatto[0]["Sound_Chi"].toByteArray()).ok);

    // A WAV recording is converted to the clips' MP3 format and keeps its length.
    const auto stazione = rows(shared->file(QStringLiteral("data/j_TEST.dat")),
                               QStringLiteral("select Sound_Chi from TB_Sentence where rowid = 2"));
    ASSERT_EQ(stazione.size(), 1);
    const DecodedMp3 decoded = decodeMp3(stazione[0]["Sound_Chi"].toByteArray());
    ASSERT_TRUE(decoded.ok) << qPrintable(decoded.error);
    EXPECT_EQ(decoded.sampleRate, Mp3Format::kSampleRate);
    EXPECT_EQ(decoded.channels, 1);
    // The 0.5 s stereo WAV must come out as mono at the clips' rate and within 10 ms of its
    // length.
    EXPECT_NEAR(decoded.seconds(), 0.5, 0.01);
}

TEST_F(BuiltCourse, SilentClipsLastExactlyTheirSeconds)
{
    // MuteData/1.MP3 to 5.MP3 must last 1 to 5 seconds within 5 ms and stay under a peak of 8.
    for (int seconds = 1; seconds <= 5; ++seconds) {
        const DecodedMp3 decoded =
            decodeMp3(readFile(shared->file(QStringLiteral("MuteData/%1.MP3").arg(seconds))));
        ASSERT_TRUE(decoded.ok) << seconds << ": " << qPrintable(decoded.error);
        EXPECT_NEAR(decoded.seconds(), seconds, 0.005) << seconds;
        EXPECT_LT(decoded.peak, 8) << seconds;
    }
}

TEST_F(BuiltCourse, EffectSoundsAreShortDistinctAudibleWaves)
{
    QMap<QByteArray, QString> seen;
    for (const QString name : {"ok.wav", "no.wav", "click.wav", "fail.wav", "WRONG.wav", "pass.wav", "OK.wav",
                               "Fail.wav", "Win.wav"}) {
        const QByteArray wav = readFile(shared->file(name));
        // Anything of 44 bytes or less has no room for samples after the header.
        ASSERT_GT(wav.size(), 44) << qPrintable(name);
        EXPECT_TRUE(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ") << qPrintable(name);
        const auto *header = reinterpret_cast<const uchar *>(wav.constData());
        // The format code at byte 20 must be 1 (PCM) and the sample size at byte 34 must be 16
        // bits.
        EXPECT_EQ(qFromLittleEndian<quint16>(header + 20), 1) << qPrintable(name); // PCM
        EXPECT_EQ(qFromLittleEndian<quint16>(header + 34), 16) << qPrintable(name);
        const quint32 rate = qFromLittleEndian<quint32>(header + 24);
        const quint32 bytes = qFromLittleEndian<quint32>(header + 40);
        // The data size must account for every byte after the 44-byte header, so the data chunk
        // follows the header directly.
        EXPECT_EQ(bytes, quint32(wav.size() - 44)) << qPrintable(name);
        // Counts 2 bytes per sample in one channel. For example, 8820 bytes at 22050 Hz make 0.2
        // s.
        const double seconds = double(bytes) / 2 / rate;
        EXPECT_GT(seconds, 0.02) << qPrintable(name);
        EXPECT_LT(seconds, 2.0) << qPrintable(name);
        int peak = 0;
        // Reads each 16-bit sample after the header and keeps the largest magnitude.
        for (qsizetype at = 44; at + 1 < wav.size(); at += 2)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + at))));
        EXPECT_GT(peak, 16000) << qPrintable(name);
        // Keyed by the whole file, so two effects with identical bytes fail and the message names
        // both.
        EXPECT_FALSE(seen.contains(wav))
            << qPrintable(name) << " sounds like " << qPrintable(seen.value(wav));
        seen.insert(wav, name);
    }
}

TEST_F(BuiltCourse, VoiceAndDocumentTablesHoldTheSources)
{
    const QString voice = shared->file(QStringLiteral("data/VoiceDB.dat"));
    const auto letters = rows(voice, QStringLiteral("select Letter from ItalianLetter"));
    ASSERT_EQ(letters.size(), 2);
    EXPECT_EQ(letters[1]["Letter"].toString(), QStringLiteral("B"));
    const auto symbols = rows(voice, QStringLiteral("select SelectName, Formula from Phonetic"));
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0]["SelectName"].toString(), QStringLiteral("i"));
    const QString formula = QString::fromUtf8(symbols[0]["Formula"].toByteArray());
    EXPECT_TRUE(formula.contains(QStringLiteral("<p>舌尖抵住下齿背。</p>"))) << qPrintable(formula);
    // The stored document gains a UTF-8 charset declaration around the source text.
    EXPECT_TRUE(formula.contains(QStringLiteral("charset=\"utf-8\""))) << qPrintable(formula);
    const auto samples = rows(voice, QStringLiteral("select * from WordSample"));
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples[0]["Phonetic"].toString(), QStringLiteral("i"));
    EXPECT_EQ(samples[0]["Word"].toString(), QStringLiteral("vino"));
    EXPECT_EQ(samples[0]["Chinese"].toString(), QStringLiteral("葡萄酒"));

    const QString grammar = shared->file(QStringLiteral("data/GData.dat"));
    const auto tree = rows(grammar, QStringLiteral("select * from Quelvar_TV order by Key"));
    ASSERT_EQ(tree.size(), 3);
    // Parent 0 in the source is stored as NULL. Keys 11 and 111 keep their parents 1 and 11.
    EXPECT_TRUE(tree[0]["Parent"].isNull()); // the top
    EXPECT_EQ(tree[1]["Parent"].toInt(), 1);
    EXPECT_EQ(tree[2]["Parent"].toInt(), 11);
    EXPECT_EQ(tree[2]["List"].toString(), QStringLiteral("阴性和阳性"));
    const auto chapters = rows(grammar, QStringLiteral("select * from Tarnedo_Data"));
    // Caption-only nodes 1 and 11 have no document, so only node 111 gets a chapter row.
    ASSERT_EQ(chapters.size(), 1); // only the node with a document
    EXPECT_EQ(chapters[0]["Title"].toString(), QStringLiteral("阴性和阳性"));
    EXPECT_TRUE(
        QString::fromUtf8(chapters[0]["Data"].toByteArray()).contains(QStringLiteral("casa 是阴性。")));
    const auto introduction = rows(grammar, QStringLiteral("select Title from Introduction_Data"));
    ASSERT_EQ(introduction.size(), 1);
    EXPECT_EQ(introduction[0]["Title"].toString(), QStringLiteral("字母表"));
}

TEST_F(BuiltCourse, ResourcesHoldIconsAndPicturesFromSourcesOrPlaceholders)
{
    const QString resource = shared->file(QStringLiteral("data/Resource.dat"));
    const auto icons = rows(resource, QStringLiteral("select ICO from ICO"));
    // Fifteen icons: the first from 01.svg and the rest drawn.
    ASSERT_EQ(icons.size(), 15);
    QList<QImage> iconImages;
    for (const QVariantMap &row : icons) {
        const QByteArray ico = row["ICO"].toByteArray();
        // Each ICO blob must start with the ICO file header.
        EXPECT_TRUE(ico.startsWith(QByteArray("\0\0\1\0", 4)));
        iconImages << QImage::fromData(ico, "ICO");
        EXPECT_EQ(iconImages.last().size(), QSize(64, 64));
    }
    // The disc covers the centre, while a corner just inside the square stays fully transparent.
    EXPECT_EQ(QColor(iconImages[0].pixel(32, 32)), QColor(Qt::red)); // the SVG's disc
    EXPECT_EQ(qAlpha(iconImages[0].pixel(1, 1)), 0);
    // Each icon must differ from the one before it, so the drawn placeholders are not copies of
    // one another.
    for (int i = 1; i < iconImages.size(); ++i)
        EXPECT_NE(iconImages[i], iconImages[i - 1]) << "icon " << i + 1;

    const auto pictures = rows(resource, QStringLiteral("select PIC from PIC"));
    ASSERT_EQ(pictures.size(), 25);
    for (int i = 0; i < pictures.size(); ++i) {
        const QByteArray jpeg = pictures[i]["PIC"].toByteArray();
        // Every picture must start with the JPEG start marker.
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF")) << "picture " << i + 1;
        const QImage image = QImage::fromData(jpeg, "JPEG");
        EXPECT_EQ(image.size(), QSize(800, 600)) << "picture " << i + 1;
        // Near-corner pixels stay blue within JPEG loss, which shows the picture is scaled to fill
        // 800×600 with no border.
        if (i == 0) { // the SVG's blue, scaled to cover the whole frame
            for (const QPoint corner : {QPoint(2, 2), QPoint(797, 597)}) {
                const QColor colour(image.pixel(corner));
                EXPECT_LT(colour.red(), 16);
                EXPECT_GT(colour.blue(), 235);
            }
        }
    }

    // The manifest lists placeholder numbers counted from 1. Icon 1 came from its SVG, so the icon
    // list starts at 2 and holds 14 entries; pictures hold 24 of 25.
    const QJsonObject placeholders =
        QJsonDocument::fromJson(readFile(shared->file(CourseBuilder::manifestName())))
            .object()["placeholders"]
            .toObject();
    EXPECT_EQ(placeholders["icons"].toArray().size(), 14);
    EXPECT_EQ(placeholders["icons"].toArray().first().toInt(), 2);
    EXPECT_EQ(placeholders["pictures"].toArray().size(), 24);
}

TEST_F(CourseRebuild, UnchangedRebuildWritesAndSynthesizesNothing)
{
    const OwnCopy copy;
    ASSERT_TRUE(copy.first.ok) << joined(copy.first.errors);
    // Sizes and times of every file before the second build.
    const auto before = snapshot(copy.program());
    // An empty cache: anything the second build tried to remake would have to be synthesized.
    const BuildReport again =
        build(copy.course(), copy.program(), copy.dir.path() + QStringLiteral("/empty-cache"));
    ASSERT_TRUE(again.ok) << joined(again.errors);
    EXPECT_TRUE(again.written.isEmpty()) << joined(again.written);
    EXPECT_EQ(again.clipsMade, 0);
    EXPECT_EQ(again.ipaMade, 0);
    // Equal snapshots mean no file was added, removed, resized or re-timed.
    EXPECT_EQ(snapshot(copy.program()), before);
}

TEST_F(CourseRebuild, ParallelWorkersMakeTheBytesOfASerialBuild)
{
    QTemporaryDir dir;
    const QString course = dir.path() + QStringLiteral("/course");
    writeCourse(course, fixtureFiles());
    QMap<QString, QByteArray> clips[2];
    // One serial and one two-worker build, each with its own empty cache and program folder.
    for (const int jobs : {1, 2}) {
        const QString cache = dir.path() + QStringLiteral("/cache%1").arg(jobs);
        const BuildReport report =
            CourseBuilder::build({course, dir.path() + QStringLiteral("/program%1").arg(jobs), cache, jobs,
                                  QStringLiteral(ZVCOURSE_PROGRAM)},
                                 {});
        ASSERT_TRUE(report.ok) << joined(report.errors);
        // More than 10 clips shows both builds really synthesized rather than read a cache.
        EXPECT_GT(report.clipsMade, 10);
        QDirIterator it(cache, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            clips[jobs - 1].insert(QFileInfo(path).fileName(), readFile(path));
        }
    }
    // Both caches must hold the same clip file names, with identical bytes for each.
    EXPECT_EQ(clips[0].keys(), clips[1].keys());
    for (auto it = clips[0].constBegin(); it != clips[0].constEnd(); ++it)
        EXPECT_TRUE(clips[1].value(it.key()) == it.value()) << qPrintable(it.key()) << " differs";
}

TEST_F(CourseRebuild, ChangedSourcesRewriteOnlyWhatDependsOnThem)
{
    const struct
    {
        const char *name;
        QString file;
        QByteArray from;
        QByteArray to;
        // Clips the rebuild must synthesize; a clip the rebuild can reuse from the cache does not
        // count.
        int clips; // recordings to make
        QStringList written;
        QStringList removed = {};
    } cases[] = {
        // The voice sample "Ciao, casa!" said casa from its transcription, and no longer can.
        {"a word",
         kWordLesson1,
         "casa (f.)\t/ˈkaːza/",
         "casetta (f.)\t/kaˈzetta/",
         2,
         {"data/Ita.mp3", "data/c_TEST.dat"}},
        {"a word's note only", kWordLesson1, "casa (f.)\t", "casa (femm.)\t", 0, {"data/c_TEST.dat"}},
        // Its reading is one of the catalogue's phrase readings as well.
        {"a translation",
         kSentenceLesson,
         "我昨天看见他了。\two3 zuo2 tian1 kan4 jian4",
         "我昨天见到他了。\two3 zuo2 tian1 jian4 dao4",
         1,
         {"data/j_TEST.dat", "data/m_Data.dat"}},
        {"a grammar document", kGrammarDocument, "阴性", "阴性名词", 0, {"data/GData.dat"}},
        {"a lesson name", kWordLesson2, {}, {}, 0, {"data/c_TEST.dat", "data/m_Data.dat"}},
        {"a book's file name",
         QStringLiteral("words/01-测试词汇/book.txt"),
         "c_TEST.dat",
         "c_PROVA.dat",
         0,
         {"data/c_PROVA.dat", "data/m_Data.dat"},
         {"data/c_TEST.dat"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh build per case, so no case sees another's edits.
        const OwnCopy copy;
        ASSERT_TRUE(copy.first.ok) << joined(copy.first.errors);
        const auto before = snapshot(copy.program());

        const QString path = copy.course() + u'/' + c.file;
        // The new name keeps prefix 02, so only the lesson's name changes, not its order.
        if (c.from.isEmpty())
            ASSERT_TRUE(QFile::rename(path, QFileInfo(path).path() + QStringLiteral("/02-改名的课.tsv")));
        else
            replaceInFile(path, c.from, c.to);
        const BuildReport again = copy.rebuild();
        ASSERT_TRUE(again.ok) << joined(again.errors);
        EXPECT_EQ(again.clipsMade, c.clips);
        QStringList written = again.written;
        written.sort();
        EXPECT_EQ(written, c.written) << joined(written);
        EXPECT_EQ(again.removed, c.removed) << joined(again.removed);
        for (const QString &gone : c.removed)
            EXPECT_FALSE(QFileInfo::exists(copy.program() + u'/' + gone)) << qPrintable(gone);

        const auto after = snapshot(copy.program());
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            // The manifest is left out because it is rewritten whenever anything changes.
            if (!c.written.contains(it.key()) && !c.removed.contains(it.key()) &&
                it.key() != CourseBuilder::manifestName()) {
                EXPECT_EQ(after.value(it.key()), it.value()) << qPrintable(it.key()) << " was rewritten";
            }
        }
    }
}

TEST_F(CourseRebuild, ACraftedManifestCannotMakeTheBuilderDeleteOtherFiles)
{
    const OwnCopy copy;
    ASSERT_TRUE(copy.first.ok) << joined(copy.first.errors);
    const QString program = copy.program();
    writeFile(copy.dir.path() + QStringLiteral("/outside.txt"), "the learner's notes");
    writeFile(program + QStringLiteral("/notes.txt"), "kept");
    // Shaped like a book file that no current book uses, so it is the one file the rebuild may
    // remove.
    writeFile(program + QStringLiteral("/data/c_OLD.dat"), "a book file an earlier build wrote");
    // A link inside the data folder pointing at a file outside the program folder.
    ASSERT_TRUE(QFile::link(copy.dir.path() + QStringLiteral("/outside.txt"),
                            program + QStringLiteral("/data/c_LINK.dat")));

    // Each entry carries the size and time of the file it names, as if the builder had made it.
    const struct
    {
        QString listed;
        QString file; // what the entry names on disk
        bool removed;
    } cases[] = {
        {QStringLiteral("data/u_Data.dat"), program + QStringLiteral("/data/u_Data.dat"), false},
        {QStringLiteral("data/U_DATA.DAT"), program + QStringLiteral("/data/u_Data.dat"), false},
        {QStringLiteral("data/TempDB.dat"), program + QStringLiteral("/data/TempDB.dat"), false},
        {QStringLiteral("../outside.txt"), copy.dir.path() + QStringLiteral("/outside.txt"), false},
        {QStringLiteral("data/../../outside.txt"), copy.dir.path() + QStringLiteral("/outside.txt"), false},
        {QStringLiteral("data/../notes.txt"), program + QStringLiteral("/notes.txt"), false},
        {QStringLiteral("notes.txt"), program + QStringLiteral("/notes.txt"), false},
        {copy.dir.path() + QStringLiteral("/outside.txt"), copy.dir.path() + QStringLiteral("/outside.txt"),
         false},
        {QStringLiteral("data/c_LINK.dat"), copy.dir.path() + QStringLiteral("/outside.txt"), false},
        {QStringLiteral("data/c_OLD.dat"), program + QStringLiteral("/data/c_OLD.dat"), true},
    };
    const QString manifestPath = program + u'/' + CourseBuilder::manifestName();
    QJsonObject manifest = QJsonDocument::fromJson(readFile(manifestPath)).object();
    QJsonObject files = manifest.value(QStringLiteral("files")).toObject();
    for (const auto &c : cases) {
        const QFileInfo info(c.file);
        ASSERT_TRUE(info.exists()) << qPrintable(c.file);
        files.insert(c.listed,
                     QJsonObject{{QStringLiteral("hash"), QStringLiteral("0")},
                                 {QStringLiteral("size"), info.size()},
                                 {QStringLiteral("mtime"), info.lastModified().toMSecsSinceEpoch()}});
    }
    manifest.insert(QStringLiteral("files"), files);
    writeFile(manifestPath, QJsonDocument(manifest).toJson());

    const BuildReport again = copy.rebuild();
    ASSERT_TRUE(again.ok) << joined(again.errors);
    for (const auto &c : cases) {
        // Each named file must still exist unless the case says removed, and `removed` must list
        // exactly those entries.
        EXPECT_EQ(QFileInfo::exists(c.file), !c.removed) << qPrintable(c.listed);
        EXPECT_EQ(again.removed.contains(c.listed), c.removed) << qPrintable(c.listed);
    }
    // The file behind the link keeps its content, and the link itself is not replaced by a regular
    // file.
    EXPECT_EQ(readFile(copy.dir.path() + QStringLiteral("/outside.txt")), QByteArray("the learner's notes"));
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/data/c_LINK.dat")).isSymLink());
}

TEST_F(CourseRebuild, DataFolderSpelledOtherwiseIsUsedAsItIs)
{
    // A program folder whose data folder is "Data", with a learner's library already in it.
    QTemporaryDir dir;
    const QString course = dir.path() + QStringLiteral("/course");
    const QString program = dir.path() + QStringLiteral("/program");
    writeCourse(course, fixtureFiles());
    const QByteArray library("not touched by the builder");
    writeFile(program + QStringLiteral("/Data/u_Data.dat"), library);

    const BuildReport report = build(course, program, dir.path() + QStringLiteral("/cache"));
    ASSERT_TRUE(report.ok) << joined(report.errors);
    // The builder must not add a second, lower-case data folder next to "Data".
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/data")));
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/Data/m_Data.dat")).isFile());
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/Data/TempDB.dat")).isFile());
    EXPECT_EQ(readFile(program + QStringLiteral("/Data/u_Data.dat")), library);
    // The learner's library is neither written nor reported as written.
    EXPECT_FALSE(report.written.contains(QStringLiteral("data/u_Data.dat")));
}

TEST(CourseSources, MalformedSourcesAreReportedWithFileAndLineAndNothingIsWritten)
{
    using Files = QList<QPair<QString, QByteArray>>;
    const struct
    {
        const char *name;
        Files files;    // written over the fixture course
        QString faulty; // the file or folder the message names; the first of files when empty
        int line;       // 0: the message names the file only
        const char *reason;
    } cases[] = {
        {"too few fields",
         {{kWordLesson1, "così\t/koˈzi/\tadv.\t这样\tzhe4 yang4\nlibro\tn.\t书\n"}},
         {},
         2,
         "expected 5 to 7 TAB-separated fields"},
        {"too many fields",
         {{kWordLesson1, "# c\nlibro\t\tn.\t书\tshu1\ta.mp3\tb.mp3\tc\n"}},
         {},
         2,
         "found 8"},
        {"empty word", {{kWordLesson1, "\t/ˈa/\tn.\t书\tshu1\n"}}, {}, 1, "empty word"},
        {"empty meaning", {{kWordLesson1, "libro\t\tn.\t\t\n"}}, {}, 1, "empty meaning"},
        {"unknown part of speech",
         {{kWordLesson1, "libro\t\tnoun\t书\tshu1\n"}},
         {},
         1,
         "unknown part of speech 'noun'"},
        {"phonetic without slashes",
         {{kWordLesson1, "libro\tˈlibro\tn.\t书\tshu1\n"}},
         {},
         1,
         "between slashes"},
        {"a symbol the voice cannot say",
         {{kWordLesson1, "libro\t/ˈliːbro/\tn.\t书\tshu1\nthe\t/ˈθiː/\tn.\t茶\tcha2\n"}},
         {},
         2,
         "phonetic '/ˈθiː/', character 3: unknown phonetic symbol 'θ' (U+03B8)"},
        {"a stress mark with no vowel",
         {{kWordLesson1, "libro\t/ˈlibroˈ/\tn.\t书\tshu1\n"}},
         {},
         1,
         "a stress mark with no vowel after it"},
        {"a meaning edited, its reading not",
         {{kWordLesson1, "libro\t\tn.\t书本\tshu1\n"}},
         {},
         1,
         "reading 'shu1' has 1 syllables for 2 characters of '书本'"},
        {"a translation edited, its reading not",
         {{kSentenceLesson, "Ciao!\t你好！\tni3 hao3 ma5 !\n"}},
         {},
         1,
         "has 3 syllables for 2 characters"},
        {"an empty reading", {{kWordLesson1, "libro\t\tn.\t书\t\n"}}, {}, 1, "empty reading for '书'"},
        {"a reading with tone marks",
         {{kWordLesson1, "libro\t\tn.\t书\tshū\n"}},
         {},
         1,
         "'shū' is not pinyin with a tone digit"},
        {"a sample word without its transcription",
         {{QStringLiteral("voice/samples.tsv"), "i\tvino\t葡萄酒\t\tpu2 tao2 jiu3\n"}},
         {},
         1,
         "phonetic '' must be written between slashes"},
        {"a sample word's stale reading",
         {{QStringLiteral("voice/samples.tsv"), "i\tvino\t红葡萄酒\t/ˈviːno/\tpu2 tao2 jiu3\n"}},
         {},
         1,
         "has 3 syllables for 4 characters"},
        {"the Chinese voice sample without a reading",
         {{QStringLiteral("samples.txt"), "it\tCiao!\nzh\t大家好！\n"}},
         {},
         2,
         "empty reading for '大家好！'"},
        {"duplicate word",
         {{kWordLesson1, "libro\t\tn.\t书\tshu1\n\ncasa\t\tn.\t家\tjia1\nlibro\t\tn.\t书本\tshu1 ben3\n"}},
         {},
         4,
         "duplicate word 'libro' in this lesson (first at line 1)"},
        {"missing recording",
         {{kWordLesson1, "libro\t\tn.\t书\tshu1\tnone.mp3\n"}},
         {},
         1,
         "recording 'none.mp3' not found"},
        {"not UTF-8", {{kWordLesson1, "libro\t\tn.\t\xE4\xB9\tshu1\n"}}, {}, 1, "not valid UTF-8"},
        {"sentence without translation",
         {{kSentenceLesson, "Ciao!\n"}},
         {},
         1,
         "expected 3 to 5 TAB-separated fields"},
        {"empty translation", {{kSentenceLesson, "Ciao!\t\t\n"}}, {}, 1, "empty translation"},
        {"unknown phonetic symbol",
         {{QStringLiteral("voice/samples.tsv"),
           "i\tvino\t葡萄酒\t/ˈviːno/\tpu2 tao2 jiu3\nx\txilofono\t木琴\t/ksiˈlɔːfono/\tmu4 qin2\n"}},
         {},
         2,
         "unknown phonetic symbol 'x' (not in voice/phonetics.tsv)"},
        {"symbol not on the chart",
         {{QStringLiteral("voice/phonetics.tsv"), "h01\ti\ti\th01.htm\nh02\te\te\t\n"}},
         {},
         2,
         "the phonetic chart has 'é' for h02"},
        {"missing symbol document",
         {{QStringLiteral("voice/phonetics.tsv"), "h01\ti\ti\th99.htm\n"}},
         {},
         1,
         "document 'h99.htm' not found"},
        {"missing chapter document",
         {{QStringLiteral("docs/grammar/tree.tsv"), "1\t0\t名词\t\n11\t1\t性\tnone.htm\n"}},
         {},
         2,
         "document 'none.htm' not found"},
        {"unknown parent",
         {{QStringLiteral("docs/introduction/tree.tsv"), "1\t0\t发音\t\n11\t7\t字母表\talfabeto.htm\n"}},
         {},
         2,
         "unknown parent key 7"},
        {"one caption, two documents",
         {{QStringLiteral("docs/introduction/tree.tsv"),
           "1\t0\t发音\t\n11\t1\t字母表\talfabeto.htm\n12\t1\t字母表\th.htm\n"},
          {QStringLiteral("docs/introduction/h.htm"), "<p>h</p>"}},
         {},
         3,
         "already shows another document"},
        {"book without file name",
         {{QStringLiteral("words/01-测试词汇/book.txt"), "# nothing\n"}},
         {},
         0,
         "DBFileName is missing"},
        {"book file name taken",
         {{QStringLiteral("sentences/01-测试句子/book.txt"), "DBFileName=C_test.dat\n"}},
         {},
         1,
         "DBFileName 'C_test.dat' is already used by book '测试词汇'"},
        {"the learner's own book",
         {{QStringLiteral("words/02-用户词库/book.txt"), "DBFileName=c_USER.dat\n"},
          {QStringLiteral("words/02-用户词库/01-单元/01-课.tsv"), "uno\t\tnum.\t一\tyi1\n"}},
         {},
         0,
         "the learner's own book"},
        {"lesson name twice in a book",
         {{QStringLiteral("words/01-测试词汇/02-第二单元/05-第1课.tsv"), "uno\t\tnum.\t一\tyi1\n"}},
         {},
         0,
         "lesson name '第1课' is already used in book '测试词汇'"},
        {"unit name twice in a kind",
         {{QStringLiteral("words/02-更多词汇/01-第一单元/01-别的课.tsv"), "uno\t\tnum.\t一\tyi1\n"},
          {QStringLiteral("words/02-更多词汇/book.txt"), "DBFileName=c_MORE.dat\n"}},
         QStringLiteral("words/02-更多词汇/01-第一单元"),
         0,
         "unit name '第一单元' is already used"},
        {"unknown voice sample",
         {{QStringLiteral("samples.txt"), "it\tCiao!\nfr\tBonjour !\n"}},
         {},
         2,
         "unknown sample 'fr'"},
    };
    // Each case starts from a complete fixture course of its own, so only its own edits can cause
    // its error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString courseFolder = dir.path() + QStringLiteral("/course");
        writeCourse(courseFolder, fixtureFiles());
        for (const auto &[file, content] : c.files)
            writeFile(courseFolder + u'/' + file, content);
        // The expected message starts with the absolute path of the named file or folder.
        const QString faulty = courseFolder + u'/' + (c.faulty.isEmpty() ? c.files.first().first : c.faulty);

        const QString programFolder = dir.path() + QStringLiteral("/program");
        const BuildReport report = build(courseFolder, programFolder, QStringLiteral(ZV_TEST_CLIP_CACHE));
        EXPECT_FALSE(report.ok);
        // "path:line: " when a line is given, and "path: " for faults of a whole file or folder.
        const QString where =
            c.line > 0 ? QStringLiteral("%1:%2: ").arg(faulty).arg(c.line) : faulty + QStringLiteral(": ");
        const bool found =
            std::any_of(report.errors.cbegin(), report.errors.cend(), [&](const QString &error) {
                // One error must carry both the exact prefix and the reason somewhere after it.
                return error.startsWith(where) && error.contains(QString::fromUtf8(c.reason));
            });
        EXPECT_TRUE(found) << "expected \"" << qPrintable(where) << "… " << c.reason << "\" among:\n"
                           << joined(report.errors);
        // A build that fails on its sources must not create the program folder at all.
        EXPECT_FALSE(QFileInfo::exists(programFolder));
    }
}

TEST_F(CourseRebuild, LearnersDatabasesSurviveARebuild)
{
    const OwnCopy copy;
    ASSERT_TRUE(copy.first.ok) << joined(copy.first.errors);
    const QString user = copy.program() + QStringLiteral("/data/u_Data.dat");
    const QString unfinished = copy.program() + QStringLiteral("/data/TempDB.dat");
    {
        Databases databases;
        // The learner's book is enciphered with the course password, and its text fields go
        // through the codec like course text.
        databases.bind(QStringLiteral("User_Data"), user, CourseSecrets::coursePassword(nullptr));
        Query insert(
            databases, QStringLiteral("User_Data"),
            QStringLiteral("insert into TB_Word(DanCi, CiYi, Lesson, Unit, Book) values(:w, :m, '我的课', "
                           "'我的单元', '用户词库')"));
        insert.bind(QStringLiteral(":w"), codec.encode(Field::DanCi, QStringLiteral("però")))
            .bind(QStringLiteral(":m"), codec.encode(Field::CiYi, QStringLiteral("但是")));
        ASSERT_TRUE(insert.exec().ok()) << qPrintable(insert.status().text());
        // The unfinished store is plain, so it is bound with no password.
        databases.bind(QStringLiteral("UnFinishedDB"), unfinished, {});
        ASSERT_TRUE(databases
                        .exec(QStringLiteral("UnFinishedDB"),
                              QStringLiteral("insert into UnFinishedWord1(DanCi, GD_Flag) values('x', '1')"))
                        .ok());
    }
    // Renaming a course word forces c_TEST.dat to be rewritten, which gives the learner's files a
    // chance to be touched.
    replaceInFile(copy.course() + u'/' + kWordLesson1, "libro\t", "libretto\t");
    const BuildReport again = copy.rebuild();
    ASSERT_TRUE(again.ok) << joined(again.errors);
    EXPECT_TRUE(again.written.contains(QStringLiteral("data/c_TEST.dat")));

    const auto words = rows(user, QStringLiteral("select * from TB_Word"));
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(codec.decode(Field::DanCi, words[0]["DanCi"].toString()), QStringLiteral("però"));
    // QByteArray("") is not null, so rows() passes an empty password instead of the course one.
    EXPECT_EQ(rows(unfinished, QStringLiteral("select * from UnFinishedWord1"), QByteArray("")).size(), 1);
}

TEST_F(BuiltCourse, InspectionPrintsLessonsAndCountsAndFindsBrokenRecordings)
{
    QString text;
    QString errors;
    QTextStream out(&text);
    QTextStream err(&errors);
    // "lesson" prints the named lesson's rows as number, word, phonetic, part of speech and
    // meaning, followed by a recording note.
    ASSERT_EQ(
        Inspector::run(shared->program(), QStringLiteral("lesson"), {QStringLiteral("第1课")}, out, err), 0)
        << qPrintable(errors);
    out.flush();
    EXPECT_TRUE(text.contains(QStringLiteral("1\tcosì\t/koˈzi/\tadv.\t这样；如此\t[it ")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("2\tcasa (f.)\t/ˈkaːza/\tn.\t房子；家（住所）")))
        << qPrintable(text);
    // An unknown lesson name makes the inspector return 1.
    EXPECT_EQ(
        Inspector::run(shared->program(), QStringLiteral("lesson"), {QStringLiteral("没有这课")}, out, err),
        1);

    text.clear();
    ASSERT_EQ(Inspector::run(shared->program(), QStringLiteral("summary"), {}, out, err), 0)
        << qPrintable(errors);
    out.flush();
    // "1–3 per lesson" reflects lesson 1 with three words and lesson 2 with one.
    for (const QString line :
         {"  第一单元: 2 lessons, 4 words (1–3 per lesson)", "words: 4, with both recordings: 4",
          "sentences: 2, with both recordings: 2", "letters: 2, with recordings: 2",
          "phonetic symbols: 1, with samples: 1, with documents: 1; sample words: 1",
          "grammar: 3 nodes (level 0: 1, level 1: 1, level 2: 1), 1 documents",
          "icons: 15 (14 drawn as placeholders"})
        EXPECT_TRUE(text.contains(line)) << qPrintable(line) << " not in:\n" << qPrintable(text);

    text.clear();
    EXPECT_EQ(Inspector::run(shared->program(), QStringLiteral("check-audio"), {}, out, err), 0);
    out.flush();
    // Every stored recording decodes on the fresh build.
    EXPECT_TRUE(text.startsWith(QStringLiteral("checked 23 recordings: 0 failed"))) << qPrintable(text);

    // A copy of the program folder with one damaged recording.
    const OwnCopy copy;
    ASSERT_TRUE(copy.first.ok) << joined(copy.first.errors);
    {
        Databases databases;
        databases.bind(QStringLiteral("book"), copy.program() + QStringLiteral("/data/j_TEST.dat"),
                       CourseSecrets::coursePassword(nullptr));
        // zeroblob(2000) writes 2000 zero bytes over the second sentence's Chinese recording,
        // which cannot decode.
        ASSERT_TRUE(
            databases
                .exec(QStringLiteral("book"),
                      QStringLiteral("update TB_Sentence set Sound_Chi = zeroblob(2000) where rowid = 2"))
                .ok());
    }
    text.clear();
    EXPECT_EQ(Inspector::run(copy.program(), QStringLiteral("check-audio"), {}, out, err), 1);
    out.flush();
    EXPECT_TRUE(text.startsWith(QStringLiteral("checked 23 recordings: 1 failed"))) << qPrintable(text);
    // The failure names the file, the sentence, its lesson and the column.
    EXPECT_TRUE(text.contains(QStringLiteral("j_TEST.dat Dov’è la stazione? / 句子第1组 Sound_Chi")))
        << qPrintable(text);
}

TEST_F(BuiltCourse, CommandLineBuildsInspectsAndFailsWithFileAndLine)
{
    QProcess inspect;
    // Runs the built zvcourse program as a user would, waiting at most 60 s.
    inspect.start(QStringLiteral(ZVCOURSE_PROGRAM),
                  {QStringLiteral("inspect"), QStringLiteral("--program"), shared->program(),
                   QStringLiteral("lesson"), QStringLiteral("句子第1组")});
    ASSERT_TRUE(inspect.waitForFinished(60000));
    EXPECT_EQ(inspect.exitCode(), 0) << inspect.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(inspect.readAllStandardOutput())
                    .contains(QStringLiteral("1\tL’ho visto ieri.\t我昨天看见他了。\t[it ")));

    const OwnCopy copy;
    ASSERT_TRUE(copy.first.ok) << joined(copy.first.errors);
    const auto before = snapshot(copy.program());
    writeFile(copy.course() + u'/' + kWordLesson2, "gatto\t\tn.\n");
    QProcess build;
    build.start(QStringLiteral(ZVCOURSE_PROGRAM),
                {QStringLiteral("build"), QStringLiteral("--course"), copy.course(), QStringLiteral("--out"),
                 copy.program(), QStringLiteral("--cache"), copy.cache()});
    ASSERT_TRUE(build.waitForFinished(60000));
    EXPECT_EQ(build.exitCode(), 1);
    const QString errors = QString::fromUtf8(build.readAllStandardError());
    // The message on stderr uses the same "path:line: reason" form as BuildReport errors.
    EXPECT_TRUE(errors.contains(copy.course() + u'/' + kWordLesson2 + QStringLiteral(":1: expected 5 to 7")))
        << qPrintable(errors);
    // The folder keeps the files of the build before.
    EXPECT_EQ(snapshot(copy.program()), before);

    QProcess usage;
    usage.start(QStringLiteral(ZVCOURSE_PROGRAM), {QStringLiteral("build"), QStringLiteral("--course")});
    ASSERT_TRUE(usage.waitForFinished(60000));
    // A missing option value is a usage error with exit code 2, apart from code 1 for source
    // faults.
    EXPECT_EQ(usage.exitCode(), 2);
}

} // namespace
