#include "coursebuilder.h"

#include "artwork.h"
#include "clipstore.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "coursedata/textformat.h"
#include "coursesource.h"
#include "effectsounds.h"
#include "settings/programfolder.h"
#include "speech.h"
#include "speech/italianphonemes.h"
#include "speech/mp3codec.h"
#include "speech/phrasetable.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Bump when any data file made from the same sources would come out differently.
constexpr int kOutputFormat = 1;

const QString kWorkFolder = QStringLiteral(".zvcourse-work");
const QString kLockFile = QStringLiteral(".zvcourse.lock");
const QString kUserDatabase = QStringLiteral("data/u_Data.dat");
const QString kUnfinishedDatabase = QStringLiteral("data/TempDB.dat");

// Everything an output is made from, folded into one hash.
class Fingerprint
{
public:
    explicit Fingerprint(const QString &salt) { add(salt); }
    Fingerprint &add(const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        addBytes(bytes);
        return *this;
    }
    Fingerprint &addBytes(const QByteArray &bytes)
    {
        const qint64 size = bytes.size();
        m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
        m_hash.addData(bytes);
        return *this;
    }
    Fingerprint &addFile(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            addBytes(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        else
            add(QStringLiteral("<missing>"));
        return *this;
    }
    QString result() const { return QString::fromLatin1(m_hash.result().toHex()); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

// A file of the program folder and how to make it.
struct Output
{
    QString relative; // "data/m_Data.dat": the folder part is matched without regard to case
    QString hash;
    QList<ClipSource> clips;
    QStringList ipaTexts;
    std::function<bool(const QString &path, QString *error)> make;
};

// A database file being written, in one transaction.
class DatabaseWriter
{
public:
    DatabaseWriter(const QString &path, const QByteArray &password, Schema::Store store)
    {
        m_databases.bind(kName, path, password, Databases::Open::CreateIfMissing);
        m_status = Schema::create(m_databases, kName, store);
        if (m_status.ok())
            m_status = m_databases.exec(kName, QStringLiteral("BEGIN"));
    }

    // Values bind to :1, :2, … in order.
    void insert(const QString &sql, const QVariantList &values)
    {
        if (!m_status.ok())
            return;
        Query query(m_databases, kName, sql);
        for (int i = 0; i < values.size(); ++i)
            query.bind(QStringLiteral(":%1").arg(i + 1), values[i]);
        m_status = query.exec();
    }

    bool finish(QString *error)
    {
        if (m_status.ok())
            m_status = m_databases.exec(kName, QStringLiteral("COMMIT"));
        m_databases.disconnect(kName);
        if (!m_status.ok() && error)
            *error = m_status.text();
        return m_status.ok();
    }

private:
    inline static const QString kName = QStringLiteral("output");
    Databases m_databases;
    DbStatus m_status;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The documents are small HTML pages written as fragments; they are stored as whole
// documents that name their encoding, so any HTML reader takes them as UTF-8.
QByteArray htmlDocument(const QString &path)
{
    QByteArray content = readFile(path);
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    if (content.contains("<html") || content.contains("<HTML"))
        return content;
    return QByteArrayLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n") +
           content + QByteArrayLiteral("\n</body></html>\n");
}

// What the recording says: notes in parentheses are written for the eye only.
QString spoken(const QString &text)
{
    const QString withoutNotes = Str_Format(text).simplified();
    return withoutNotes.isEmpty() ? text.simplified() : withoutNotes;
}

ClipSource italianClip(const QString &text, const QString &recording = {})
{
    return recording.isEmpty() ? ClipSource::speech(spoken(text), Speech::kItalianVoice)
                               : ClipSource::recording(recording);
}

// Italian said as its transcription shows it; without one, the synthesizer's own reading.
ClipSource transcribedClip(const QString &text, const QString &phonetic, const QString &recording)
{
    if (!recording.isEmpty())
        return ClipSource::recording(recording);
    const ItalianPhonemes::Conversion conversion = ItalianPhonemes::fromIpa(phonetic);
    if (phonetic.isEmpty() || !conversion.ok())
        return italianClip(text);
    return ClipSource::speech(ItalianPhonemes::speechInput(conversion.phonemes), Speech::kItalianVoice);
}

// Chinese said from its reviewed reading; a text with nothing to read in pinyin as it is.
ClipSource chineseClip(const QString &text, const QString &reading, const QString &recording = {})
{
    if (!recording.isEmpty())
        return ClipSource::recording(recording);
    if (reading.isEmpty())
        return ClipSource::speech(spoken(text), Speech::kChineseVoice);
    return ClipSource::speech(reading, Speech::kChineseVoice);
}

QString bytesHash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class Builder
{
public:
    Builder(const BuildOptions &options, const std::function<void(const QString &)> &log)
        : m_options(options)
        , m_log(log)
        , m_program(QDir(options.programFolder).absolutePath())
        , m_password(CourseSecrets::coursePassword(nullptr))
        , m_store(options.cacheFolder.isEmpty() ? CourseBuilder::defaultCacheFolder() : options.cacheFolder)
    {
        m_store.setWorkerProgram(options.workerProgram);
    }

    BuildReport run();

private:
    void say(const QString &line) const
    {
        if (m_log)
            m_log(line);
    }
    QString salt(const QString &what) const;
    QString target(const QString &relative) const;

    void buildLexicon();
    ClipSource sentenceClip(const QString &sentence, const QString &recording = {}) const;
    void planBook(const CourseBook &book);
    void planCatalogue();
    void planVoice();
    void planDocuments();
    void planResources();
    void planFixedFiles();

    bool upToDate(const Output &output) const;
    bool createIfMissing(const QString &relative, const QString &work, QStringList &created);
    bool isLeftover(const QString &relative) const;
    void writeManifest();

    BuildOptions m_options;
    std::function<void(const QString &)> m_log;
    QString m_program;
    QByteArray m_password;
    FieldCodec m_codec;
    ClipStore m_store;
    Course m_course;
    ItalianPhonemes::Lexicon m_lexicon;
    QList<Output> m_outputs;
    QJsonObject m_oldFiles;
    QJsonObject m_newFiles;
    BuildReport m_report;
};

QString Builder::salt(const QString &what) const
{
    // The secrets decide every enciphered byte; only their hashes go into the fingerprint.
    return QStringLiteral("zvcourse %1 schema %2 %3\n%4 %5 %6\n")
        .arg(kOutputFormat)
        .arg(Schema::kVersion)
        .arg(what, bytesHash(m_password), bytesHash(CourseSecrets::wordTextKey(nullptr)),
             bytesHash(CourseSecrets::sentenceTextKey(nullptr)));
}

QString Builder::target(const QString &relative) const
{
    // An existing "Data" folder is used as it is: the program finds "data" in either case.
    const qsizetype slash = relative.lastIndexOf(u'/');
    if (slash < 0)
        return m_program + u'/' + relative;
    return ProgramFolder::resolve(m_program, relative.left(slash)) + relative.mid(slash);
}

void Builder::buildLexicon()
{
    static const QStringList leaning{QStringLiteral("art."), QStringLiteral("prep."),
                                     QStringLiteral("conj.")};
    const auto add = [this](const QString &text, const QString &phonetic, bool leans) {
        const ItalianPhonemes::Conversion conversion = ItalianPhonemes::fromIpa(phonetic);
        if (phonetic.isEmpty() || !conversion.ok())
            return;
        // A one-syllable article, preposition or conjunction is unstressed in running speech.
        static const QRegularExpression vowels(QStringLiteral("[aeiouEO]"));
        const bool oneSyllable = conversion.phonemes.count(vowels) <= 1;
        m_lexicon.add(spoken(text), leans && oneSyllable ? ItalianPhonemes::withoutStress(conversion.phonemes)
                                                         : conversion.phonemes);
    };
    for (const CourseBook &book : std::as_const(m_course.wordBooks))
        for (const CourseUnit &unit : book.units)
            for (const CourseLesson &lesson : unit.lessons)
                for (const WordItem &item : lesson.words)
                    add(item.word, item.phonetic, leaning.contains(item.partOfSpeech));
    for (const SampleWord &sample : std::as_const(m_course.samples))
        add(sample.word, sample.phonetic, false);
}

// A sentence in the synthesizer's reading, except its course words, which are said as their
// transcriptions show them.
ClipSource Builder::sentenceClip(const QString &sentence, const QString &recording) const
{
    if (!recording.isEmpty())
        return ClipSource::recording(recording);
    return ClipSource::speech(m_lexicon.speechInput(spoken(sentence)), Speech::kItalianVoice);
}

void Builder::planBook(const CourseBook &book)
{
    const bool words = book.kind == BookKind::Word;
    Output output;
    output.relative = QStringLiteral("data/") + book.dbFileName;
    Fingerprint fingerprint(salt(words ? QStringLiteral("word book") : QStringLiteral("sentence book")));
    fingerprint.add(book.name);
    for (const CourseUnit &unit : book.units) {
        for (const CourseLesson &lesson : unit.lessons) {
            fingerprint.add(unit.name).add(lesson.name);
            for (const WordItem &item : lesson.words) {
                const ClipSource italian = transcribedClip(item.word, item.phonetic, item.italianRecording);
                const ClipSource chinese = chineseClip(item.meaning, item.reading, item.chineseRecording);
                output.clips << italian << chinese;
                fingerprint.add(item.word).add(item.phonetic).add(item.partOfSpeech).add(item.meaning);
                fingerprint.add(m_store.key(italian)).add(m_store.key(chinese));
                if (item.phonetic.isEmpty()) {
                    output.ipaTexts << spoken(item.word);
                    fingerprint.add(m_store.ipaKey(spoken(item.word)));
                }
            }
            for (const SentenceItem &item : lesson.sentences) {
                const ClipSource italian = sentenceClip(item.sentence, item.italianRecording);
                const ClipSource chinese = chineseClip(item.translation, item.reading, item.chineseRecording);
                output.clips << italian << chinese;
                fingerprint.add(item.sentence).add(item.translation);
                fingerprint.add(m_store.key(italian)).add(m_store.key(chinese));
            }
        }
    }
    output.hash = fingerprint.result();
    output.make = [this, book, words](const QString &path, QString *error) {
        DatabaseWriter db(path, m_password, words ? Schema::Store::WordBook : Schema::Store::SentenceBook);
        for (const CourseUnit &unit : book.units) {
            for (const CourseLesson &lesson : unit.lessons) {
                for (const WordItem &item : lesson.words) {
                    const QString phonetic =
                        item.phonetic.isEmpty() ? m_store.ipa(spoken(item.word)) : item.phonetic;
                    db.insert(QStringLiteral(
                                  "insert into TB_Word(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Sound_Chi, "
                                  "Lesson, Unit, Book) values(:1, :2, :3, :4, :5, :6, :7, :8, :9)"),
                              {m_codec.encode(Field::DanCi, item.word), phonetic, item.partOfSpeech,
                               m_codec.encode(Field::CiYi, item.meaning),
                               m_store.clip(transcribedClip(item.word, item.phonetic, item.italianRecording)),
                               m_store.clip(chineseClip(item.meaning, item.reading, item.chineseRecording)),
                               lesson.name, unit.name, book.name});
                }
                for (const SentenceItem &item : lesson.sentences) {
                    db.insert(
                        QStringLiteral("insert into TB_Sentence(JuZi, JuYi, Sound_Zv, Sound_Chi, Lesson) "
                                       "values(:1, :2, :3, :4, :5)"),
                        {m_codec.encode(Field::JuZi, item.sentence),
                         m_codec.encode(Field::JuYi, item.translation),
                         m_store.clip(sentenceClip(item.sentence, item.italianRecording)),
                         m_store.clip(chineseClip(item.translation, item.reading, item.chineseRecording)),
                         lesson.name});
                }
            }
        }
        return db.finish(error);
    };
    m_outputs.append(output);
}

void Builder::planCatalogue()
{
    Output output;
    output.relative = QStringLiteral("data/m_Data.dat");
    Fingerprint fingerprint(salt(QStringLiteral("catalogue")));
    for (const QList<CourseBook> *books : {&m_course.wordBooks, &m_course.sentenceBooks}) {
        for (const CourseBook &book : *books) {
            fingerprint.add(book.name).add(book.dbFileName);
            for (const CourseUnit &unit : book.units) {
                fingerprint.add(unit.name);
                for (const CourseLesson &lesson : unit.lessons)
                    fingerprint.add(lesson.name);
            }
        }
        fingerprint.add(QStringLiteral("--"));
    }
    // The phrases of every reviewed reading, in course order (the first reading of a phrase
    // stays), for the learner's own words and sentences.
    PhraseTable phrases;
    for (const CourseBook &book : std::as_const(m_course.wordBooks))
        for (const CourseUnit &unit : book.units)
            for (const CourseLesson &lesson : unit.lessons)
                for (const WordItem &item : lesson.words)
                    phrases.addReading(item.meaning, item.reading);
    for (const CourseBook &book : std::as_const(m_course.sentenceBooks))
        for (const CourseUnit &unit : book.units)
            for (const CourseLesson &lesson : unit.lessons)
                for (const SentenceItem &item : lesson.sentences)
                    phrases.addReading(item.translation, item.reading);
    QStringList phraseList = phrases.phrases().keys();
    phraseList.sort();
    for (const QString &phrase : std::as_const(phraseList))
        fingerprint.add(phrase).add(phrases.phrases().value(phrase));
    output.hash = fingerprint.result();
    output.make = [this, phrases, phraseList](const QString &path, QString *error) {
        DatabaseWriter db(path, m_password, Schema::Store::Menu);
        for (const QString &phrase : phraseList)
            db.insert(QStringLiteral("insert into TB_Reading(Phrase, Reading) values(:1, :2)"),
                      {phrase, phrases.phrases().value(phrase)});
        const auto fill = [&db](const QList<CourseBook> &books, const QString &prefix,
                                const QString &userBook) {
            int bookId = 0;
            int unitId = 0;
            int lessonId = 0;
            for (const CourseBook &book : books) {
                db.insert(QStringLiteral("insert into TB_%1Book(ID, Book, DBFileName) values(:1, :2, :3)")
                              .arg(prefix),
                          {++bookId, book.name, book.dbFileName});
                for (const CourseUnit &unit : book.units) {
                    db.insert(QStringLiteral("insert into TB_%1Unit(ID, Book, Unit) values(:1, :2, :3)")
                                  .arg(prefix),
                              {++unitId, book.name, unit.name});
                    for (const CourseLesson &lesson : unit.lessons)
                        db.insert(
                            QStringLiteral(
                                "insert into TB_%1Lesson(ID, Book, Unit, Lesson) values(:1, :2, :3, :4)")
                                .arg(prefix),
                            {++lessonId, book.name, unit.name, lesson.name});
                }
            }
            // The learner's own book comes last in the menu; its units and lessons are read
            // from the user database.
            db.insert(
                QStringLiteral("insert into TB_%1Book(ID, Book, DBFileName) values(:1, :2, :3)").arg(prefix),
                {++bookId, userBook, QStringLiteral("u_Data.dat")});
        };
        fill(m_course.wordBooks, QStringLiteral("c"), CourseSource::kUserWordBook);
        fill(m_course.sentenceBooks, QStringLiteral("j"), CourseSource::kUserSentenceBook);
        return db.finish(error);
    };
    m_outputs.append(output);
}

void Builder::planVoice()
{
    Output output;
    output.relative = QStringLiteral("data/VoiceDB.dat");
    Fingerprint fingerprint(salt(QStringLiteral("voice")));
    for (const Letter &letter : m_course.letters) {
        output.clips << italianClip(letter.spoken, letter.recording);
        fingerprint.add(letter.letter).add(m_store.key(output.clips.last()));
    }
    for (const PhoneticSymbol &symbol : m_course.symbols) {
        output.clips << italianClip(symbol.spoken, symbol.recording);
        fingerprint.add(symbol.symbol).add(m_store.key(output.clips.last()));
        if (symbol.document.isEmpty())
            fingerprint.add(QStringLiteral("<no document>"));
        else
            fingerprint.addFile(symbol.document);
    }
    for (const SampleWord &sample : m_course.samples) {
        output.clips << transcribedClip(sample.word, sample.phonetic, sample.recording);
        fingerprint.add(sample.symbol)
            .add(sample.word)
            .add(sample.meaning)
            .add(m_store.key(output.clips.last()));
    }
    output.hash = fingerprint.result();
    output.make = [this](const QString &path, QString *error) {
        DatabaseWriter db(path, m_password, Schema::Store::ForeignVoice);
        for (const Letter &letter : m_course.letters)
            db.insert(QStringLiteral("insert into ItalianLetter(Letter, Sound) values(:1, :2)"),
                      {letter.letter, m_store.clip(italianClip(letter.spoken, letter.recording))});
        for (const PhoneticSymbol &symbol : m_course.symbols)
            db.insert(QStringLiteral("insert into Phonetic(SelectName, Formula, Sound) values(:1, :2, :3)"),
                      {symbol.symbol,
                       symbol.document.isEmpty() ? QVariant() : QVariant(htmlDocument(symbol.document)),
                       m_store.clip(italianClip(symbol.spoken, symbol.recording))});
        for (const SampleWord &sample : m_course.samples)
            db.insert(QStringLiteral(
                          "insert into WordSample(Phonetic, Word, Chinese, Sound) values(:1, :2, :3, :4)"),
                      {sample.symbol, sample.word, sample.meaning,
                       m_store.clip(transcribedClip(sample.word, sample.phonetic, sample.recording))});
        return db.finish(error);
    };
    m_outputs.append(output);
}

void Builder::planDocuments()
{
    Output output;
    output.relative = QStringLiteral("data/GData.dat");
    Fingerprint fingerprint(salt(QStringLiteral("documents")));
    for (const QList<DocumentNode> *tree : {&m_course.introduction, &m_course.grammar}) {
        for (const DocumentNode &node : *tree) {
            fingerprint.add(QString::number(node.key)).add(QString::number(node.parent)).add(node.caption);
            if (node.document.isEmpty())
                fingerprint.add(QStringLiteral("<no document>"));
            else
                fingerprint.addFile(node.document);
        }
        fingerprint.add(QStringLiteral("--"));
    }
    output.hash = fingerprint.result();
    output.make = [this](const QString &path, QString *error) {
        DatabaseWriter db(path, m_password, Schema::Store::Grammar);
        const auto fill = [&db](const QList<DocumentNode> &tree, const QString &nodes,
                                const QString &documents) {
            QSet<QString> titles;
            for (const DocumentNode &node : tree) {
                // The tree puts a node without a parent at the top.
                db.insert(QStringLiteral("insert into %1(Key, Parent, List) values(:1, :2, :3)").arg(nodes),
                          {node.key, node.parent == 0 ? QVariant() : QVariant(node.parent), node.caption});
                if (!node.document.isEmpty() && !titles.contains(node.caption)) {
                    titles.insert(node.caption);
                    db.insert(QStringLiteral("insert into %1(Title, Data) values(:1, :2)").arg(documents),
                              {node.caption, htmlDocument(node.document)});
                }
            }
        };
        fill(m_course.introduction, QStringLiteral("Introduction_TV"), QStringLiteral("Introduction_Data"));
        fill(m_course.grammar, QStringLiteral("Quelvar_TV"), QStringLiteral("Tarnedo_Data"));
        return db.finish(error);
    };
    m_outputs.append(output);
}

void Builder::planResources()
{
    Output output;
    output.relative = QStringLiteral("data/Resource.dat");
    Fingerprint fingerprint(salt(
        QStringLiteral("resources %1 Qt %2").arg(Artwork::kVersion).arg(QString::fromLatin1(qVersion()))));
    for (const QStringList *files : {&m_course.icons, &m_course.pictures}) {
        for (const QString &file : *files) {
            if (file.isEmpty())
                fingerprint.add(QStringLiteral("<placeholder>"));
            else
                fingerprint.add(QFileInfo(file).suffix().toLower()).addFile(file);
        }
    }
    output.hash = fingerprint.result();
    output.make = [this](const QString &path, QString *error) {
        DatabaseWriter db(path, m_password, Schema::Store::Resource);
        for (int i = 0; i < m_course.icons.size(); ++i) {
            const QByteArray ico = Artwork::icon(m_course.icons[i], i + 1, error);
            if (ico.isEmpty())
                return false;
            db.insert(QStringLiteral("insert into ICO(ICO) values(:1)"), {ico});
        }
        for (int i = 0; i < m_course.pictures.size(); ++i) {
            const QByteArray jpeg = Artwork::picture(m_course.pictures[i], i + 1, error);
            if (jpeg.isEmpty())
                return false;
            db.insert(QStringLiteral("insert into PIC(PIC) values(:1)"), {jpeg});
        }
        return db.finish(error);
    };
    m_outputs.append(output);
}

void Builder::planFixedFiles()
{
    Output names;
    names.relative = QStringLiteral("data/VoiceName.Dat");
    names.hash = Fingerprint(salt(QStringLiteral("voice names"))).result();
    names.make = [this](const QString &path, QString *error) {
        return DatabaseWriter(path, m_password, Schema::Store::VoiceNames).finish(error);
    };
    m_outputs.append(names);

    for (const EffectSounds::Sound &sound : EffectSounds::all()) {
        Output output;
        output.relative = sound.name;
        output.hash = bytesHash(sound.wav);
        const QByteArray wav = sound.wav;
        output.make = [wav](const QString &path, QString *error) {
            return writeFileAtomically(path, wav, error);
        };
        m_outputs.append(output);
    }

    for (int seconds = 1; seconds <= 5; ++seconds) {
        Output output;
        output.relative = QStringLiteral("MuteData/%1.MP3").arg(seconds);
        output.hash =
            Fingerprint(salt(QStringLiteral("silence %1 %2").arg(seconds).arg(Mp3Format::description())))
                .result();
        output.make = [seconds](const QString &path, QString *error) {
            Pcm silence;
            silence.sampleRate = Mp3Format::kSampleRate;
            silence.samples.fill(0, qsizetype(seconds) * Mp3Format::kSampleRate);
            const QByteArray mp3 = encodeMp3(silence, error);
            return !mp3.isEmpty() && writeFileAtomically(path, mp3, error);
        };
        m_outputs.append(output);
    }

    const struct
    {
        QString file;
        QString text;
        ClipSource clip;
    } samples[] = {
        {QStringLiteral("data/Ita.mp3"), m_course.italianSample, sentenceClip(m_course.italianSample)},
        {QStringLiteral("data/Chi.mp3"), m_course.chineseSample,
         chineseClip(m_course.chineseSample, m_course.chineseSampleReading)}};
    for (const auto &sample : samples) {
        if (sample.text.isEmpty())
            continue;
        Output output;
        output.relative = sample.file;
        const ClipSource clip = sample.clip;
        output.clips << clip;
        output.hash = Fingerprint(salt(QStringLiteral("sample"))).add(m_store.key(clip)).result();
        output.make = [this, clip](const QString &path, QString *error) {
            const QByteArray mp3 = m_store.clip(clip);
            if (mp3.isEmpty()) {
                *error = QStringLiteral("the voice sample is missing from the cache");
                return false;
            }
            return writeFileAtomically(path, mp3, error);
        };
        m_outputs.append(output);
    }
}

bool Builder::upToDate(const Output &output) const
{
    const QJsonObject entry = m_oldFiles.value(output.relative).toObject();
    const QFileInfo info(target(output.relative));
    return info.isFile() && entry.value(QStringLiteral("hash")).toString() == output.hash &&
           entry.value(QStringLiteral("size")).toInteger(-1) == info.size() &&
           entry.value(QStringLiteral("mtime")).toInteger(-1) == info.lastModified().toMSecsSinceEpoch();
}

bool Builder::isLeftover(const QString &relative) const
{
    // The manifest is only a file in the program folder: whatever it lists, the only files
    // removed are book files of an earlier build, by a plain name inside the data folder,
    // never the learner's, and still exactly as that build wrote them.
    static const QRegularExpression bookFile(
        QStringLiteral("^data/[A-Za-z0-9_-][A-Za-z0-9_.-]*\\.[A-Za-z0-9]+$"));
    if (!bookFile.match(relative).hasMatch() || relative.contains(QStringLiteral("..")))
        return false;
    const QString name = relative.mid(relative.indexOf(u'/') + 1);
    for (const QString &kept : {kUserDatabase, kUnfinishedDatabase, QStringLiteral("data/WZStrList.dat")}) {
        if (kept.compare(QStringLiteral("data/") + name, Qt::CaseInsensitive) == 0)
            return false;
    }
    const QString path = target(relative);
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    const QString folder = QFileInfo(m_program).canonicalFilePath();
    if (folder.isEmpty() || !info.canonicalFilePath().startsWith(folder + u'/'))
        return false;
    const QJsonObject entry = m_oldFiles.value(relative).toObject();
    return entry.value(QStringLiteral("size")).toInteger(-1) == info.size() &&
           entry.value(QStringLiteral("mtime")).toInteger(-1) == info.lastModified().toMSecsSinceEpoch();
}

bool Builder::createIfMissing(const QString &relative, const QString &work, QStringList &created)
{
    if (QFileInfo::exists(target(relative)))
        return true;
    const bool plain = relative == kUnfinishedDatabase;
    QString error;
    const QString path = work + u'/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!DatabaseWriter(path, plain ? QByteArray() : m_password,
                        plain ? Schema::Store::UnFinished : Schema::Store::User)
             .finish(&error)) {
        m_report.errors << relative + QStringLiteral(": ") + error;
        return false;
    }
    created << relative;
    return true;
}

void Builder::writeManifest()
{
    QJsonObject placeholders;
    for (const auto &[name, files] : {std::pair{QStringLiteral("icons"), &m_course.icons},
                                      std::pair{QStringLiteral("pictures"), &m_course.pictures}}) {
        QJsonArray numbers;
        for (int i = 0; i < files->size(); ++i) {
            if (files->at(i).isEmpty())
                numbers.append(i + 1);
        }
        placeholders.insert(name, numbers);
    }
    QJsonObject manifest;
    manifest.insert(QStringLiteral("builder"), QStringLiteral("zvcourse %1").arg(kOutputFormat));
    manifest.insert(QStringLiteral("files"), m_newFiles);
    manifest.insert(QStringLiteral("placeholders"), placeholders);
    QString error;
    if (!writeFileAtomically(m_program + u'/' + CourseBuilder::manifestName(),
                             QJsonDocument(manifest).toJson(), &error))
        m_report.errors << error;
}

BuildReport Builder::run()
{
    QElapsedTimer clock;
    clock.start();
    QList<SourceError> sourceErrors;
    m_course = CourseSource::read(m_options.courseFolder, sourceErrors);
    m_report.warnings = m_course.warnings;
    for (const SourceError &error : sourceErrors)
        m_report.errors << error.text();
    if (!m_report.errors.isEmpty())
        return m_report;
    if (Speech::version().isEmpty()) {
        m_report.errors << QStringLiteral("espeak-ng cannot be run: install the package espeak-ng");
        return m_report;
    }

    if (!QDir().mkpath(m_program)) {
        m_report.errors << m_program + QStringLiteral(": cannot create the program folder");
        return m_report;
    }
    QLockFile lock(m_program + u'/' + kLockFile);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(600000)) {
        m_report.errors << m_program + QStringLiteral(": another build is writing this program folder");
        return m_report;
    }

    buildLexicon();
    for (const CourseBook &book : m_course.wordBooks)
        planBook(book);
    for (const CourseBook &book : m_course.sentenceBooks)
        planBook(book);
    planCatalogue();
    planVoice();
    planDocuments();
    planResources();
    planFixedFiles();

    const QJsonObject oldManifest =
        QJsonDocument::fromJson(readFile(m_program + u'/' + CourseBuilder::manifestName())).object();
    m_oldFiles = oldManifest.value(QStringLiteral("files")).toObject();

    QList<const Output *> stale;
    QList<ClipSource> clips;
    QStringList ipaTexts;
    for (const Output &output : std::as_const(m_outputs)) {
        if (upToDate(output)) {
            m_report.unchanged << output.relative;
            m_newFiles.insert(output.relative, m_oldFiles.value(output.relative));
        } else {
            stale << &output;
            clips << output.clips;
            ipaTexts << output.ipaTexts;
        }
    }
    const bool missingUserFiles =
        !QFileInfo::exists(target(kUserDatabase)) || !QFileInfo::exists(target(kUnfinishedDatabase));
    QStringList gone;
    for (auto it = m_oldFiles.constBegin(); it != m_oldFiles.constEnd(); ++it) {
        if (!m_newFiles.contains(it.key()) &&
            std::none_of(stale.cbegin(), stale.cend(),
                         [&](const Output *o) { return o->relative == it.key(); }))
            gone << it.key();
    }
    say(QStringLiteral("course: %1 word books, %2 sentence books; %3 of %4 files to write")
            .arg(m_course.wordBooks.size())
            .arg(m_course.sentenceBooks.size())
            .arg(stale.size())
            .arg(m_outputs.size()));
    if (stale.isEmpty() && !missingUserFiles && gone.isEmpty()) {
        m_report.ok = true;
        say(QStringLiteral("up to date (%1 s)").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
        return m_report;
    }

    const auto progress = [this](const QString &step, int done, int total) {
        say(QStringLiteral("[%1%] %2 %3/%4")
                .arg(total ? done * 100 / total : 100, 3)
                .arg(step)
                .arg(done)
                .arg(total));
    };
    QStringList failures;
    if (!m_store.prepareIpa(ipaTexts, m_options.jobs, progress, &failures) ||
        !m_store.prepareClips(clips, m_options.jobs, progress, &failures)) {
        m_report.errors << failures;
        return m_report;
    }
    m_report.ipaMade = m_store.ipaMade();
    m_report.clipsMade = m_store.clipsMade();
    QSet<QString> keys;
    for (const ClipSource &clip : std::as_const(clips))
        keys.insert(m_store.key(clip));
    m_report.clipsReused = int(keys.size()) - m_report.clipsMade;

    const QString work = m_program + u'/' + kWorkFolder;
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work)) {
        m_report.errors << work + QStringLiteral(": cannot be created");
        return m_report;
    }
    struct Made
    {
        const Output *output;
        QString path;
    };
    QList<Made> made;
    for (const Output *output : std::as_const(stale)) {
        say(QStringLiteral("writing %1").arg(output->relative));
        const QString path = work + u'/' + output->relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        if (!output->make(path, &error)) {
            m_report.errors << output->relative + QStringLiteral(": ") + error;
            QDir(work).removeRecursively();
            return m_report;
        }
        made.append({output, path});
    }
    QStringList created;
    if (!createIfMissing(kUserDatabase, work, created) ||
        !createIfMissing(kUnfinishedDatabase, work, created)) {
        QDir(work).removeRecursively();
        return m_report;
    }

    // Everything is made: only now are the program folder's files replaced.
    const auto moveIntoPlace = [this](const QString &from, const QString &relative) {
        const QString to = target(relative);
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            m_report.errors << to + QStringLiteral(": cannot be replaced");
            return false;
        }
        m_report.written << relative;
        return true;
    };
    for (const Made &item : std::as_const(made)) {
        if (!moveIntoPlace(item.path, item.output->relative))
            break;
        const QFileInfo info(target(item.output->relative));
        m_newFiles.insert(item.output->relative,
                          QJsonObject{{QStringLiteral("hash"), item.output->hash},
                                      {QStringLiteral("size"), info.size()},
                                      {QStringLiteral("mtime"), info.lastModified().toMSecsSinceEpoch()}});
    }
    for (const QString &relative : std::as_const(created)) {
        if (!QFileInfo::exists(target(relative)))
            moveIntoPlace(work + u'/' + relative, relative);
    }
    for (const QString &relative : std::as_const(gone)) {
        if (isLeftover(relative) && QFile::remove(target(relative)))
            m_report.removed << relative;
    }
    QDir(work).removeRecursively();
    writeManifest();

    m_report.ok = m_report.errors.isEmpty();
    say(QStringLiteral("wrote %1 files, %2 unchanged; recordings: %3 made, %4 from the cache; %5 s")
            .arg(m_report.written.size())
            .arg(m_report.unchanged.size())
            .arg(m_report.clipsMade)
            .arg(m_report.clipsReused)
            .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return m_report;
}

} // namespace

namespace CourseBuilder {

QString manifestName()
{
    return QStringLiteral(".zvcourse-manifest.json");
}

QString defaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/zvcourse");
}

BuildReport build(const BuildOptions &options, const std::function<void(const QString &)> &log)
{
    return Builder(options, log).run();
}

} // namespace CourseBuilder
