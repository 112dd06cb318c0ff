/*
 * Reads a built program folder back and reports on it as text. Inspector::run validates the
 * command, then Inspection::open binds the catalogue, voice, grammar and resource databases under
 * fixed names, and then one report runs. Per-book reports take the book list from the catalogue
 * and skip the learner's u_Data.dat. They bind each remaining book's file in turn under kBookData
 * before querying it. Reports and check results go to out, while database errors and missing files
 * go to err. The return value is the exit code: 0 on success, 1 when a check fails or a lesson
 * cannot be shown, and 2 for a bad command.
 */
#include "inspector.h"

#include "coursebuilder.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/textformat.h"
#include "settings/programfolder.h"
#include "speech/italianphonemes.h"
#include "speech/mp3codec.h"
#include "speech/synthesizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

// These are the names under which the databases are bound and then queried. kBook, unlike the
// others, is a column name used in catalogue rows.
const QString kMenu = QStringLiteral("Menu_Data");
const QString kVoice = QStringLiteral("Foreign_Voice");
const QString kGrammar = QStringLiteral("Grammar");
const QString kResource = QStringLiteral("Resource_Data");
// This name is bound to one book's file at a time by bindBook, and every query through it follows
// such a bind.
const QString kBookData = QStringLiteral("Book_Data");
const QString kBook = QStringLiteral("Book");

// One row of TB_cBook (words true) or TB_jBook (words false): the book's name and its file under
// data/.
struct BookRow
{
    QString name;
    QString file;
    bool words;
};

class Inspection
{
public:
    // The folder is made absolute so that resolved paths and messages show full paths. Both text
    // streams are held by reference and must outlive the Inspection.
    Inspection(const QString &program, QTextStream &out, QTextStream &err)
        : m_program(QDir(program).absolutePath())
        , m_password(CourseSecrets::coursePassword(nullptr))
        , m_out(out)
        , m_err(err)
    {
    }

    // This must succeed before any report runs; run returns 1 without reporting when it fails.
    bool open();
    int books();
    int lesson(const QString &name);
    int checkAudio();
    int checkSpeech();
    int summary();

private:
    // All paths in the reports are relative to the program folder and go through
    // ProgramFolder::resolve.
    QString path(const QString &relative) const { return ProgramFolder::resolve(m_program, relative); }
    bool rows(const QString &database, const QString &sql, RowSet &result, const QVariantList &values = {});
    bool bindBook(const BookRow &book);
    QList<BookRow> courseBooks();
    // Items per lesson of the bound book, by lesson name.
    QHash<QString, int> lessonSizes(bool words);
    // Returns "none" for an empty blob, "undecodable" when decodeMp3 fails, or seconds with two
    // decimals, for example "2.50 s".
    static QString duration(const QByteArray &mp3);

    QString m_program;
    QByteArray m_password;
    Databases m_databases;
    FieldCodec m_codec;
    QTextStream &m_out;
    QTextStream &m_err;
};

bool Inspection::open()
{
    const QString catalogue = path(QStringLiteral("data/m_Data.dat"));
    // Only the catalogue is checked for existence and connected here. The voice, grammar and
    // resource files are bound without a check, so trouble with them shows only when a report
    // queries them.
    if (!QFileInfo(catalogue).isFile()) {
        m_err << catalogue << ": no catalogue; build the course first\n";
        return false;
    }
    m_databases.bind(kMenu, catalogue, m_password);
    m_databases.bind(kVoice, path(QStringLiteral("data/VoiceDB.dat")), m_password);
    m_databases.bind(kGrammar, path(QStringLiteral("data/GData.dat")), m_password);
    m_databases.bind(kResource, path(QStringLiteral("data/Resource.dat")), m_password);
    const DbStatus status = m_databases.connect(kMenu);
    if (!status.ok()) {
        m_err << catalogue << ": " << status.text() << "\n";
        return false;
    }
    return true;
}

bool Inspection::rows(const QString &database, const QString &sql, RowSet &result, const QVariantList &values)
{
    Query query(m_databases, database, sql);
    // Values bind in order to :1, :2, …, the placeholders that the SQL strings in this file use.
    for (int i = 0; i < values.size(); ++i)
        query.bind(QStringLiteral(":%1").arg(i + 1), values[i]);
    DbStatus status = query.open();
    // readAll runs only if open succeeded. Either failure writes its text to err and returns
    // false.
    if (status.ok())
        status = query.readAll(result);
    if (!status.ok()) {
        m_err << status.text() << "\n";
        return false;
    }
    return true;
}

QList<BookRow> Inspection::courseBooks()
{
    QList<BookRow> books;
    // Word books come first, then sentence books, each in catalogue ID order.
    for (const bool words : {true, false}) {
        RowSet result;
        rows(kMenu,
             QStringLiteral("select Book, DBFileName from %1 order by ID")
                 .arg(words ? "TB_cBook" : "TB_jBook"),
             result);
        for (int i = 0; i < result.size(); ++i)
            books.append({result.text(i, kBook), result.text(i, QStringLiteral("DBFileName")), words});
    }
    return books;
}

bool Inspection::bindBook(const BookRow &book)
{
    const QString file = path(QStringLiteral("data/") + book.file);
    // A missing book file is reported to err with the book's name. Callers skip that book, or for
    // lesson they stop.
    if (!QFileInfo(file).isFile()) {
        m_err << file << ": missing book file of '" << book.name << "'\n";
        return false;
    }
    m_databases.bind(kBookData, file, m_password);
    return true;
}

QHash<QString, int> Inspection::lessonSizes(bool words)
{
    QHash<QString, int> sizes;
    RowSet result;
    // Lessons with no rows in the book's table are absent from the hash. Callers read them through
    // value(), which gives 0.
    if (rows(kBookData,
             QStringLiteral("select Lesson, count(*) as N from %1 group by Lesson")
                 .arg(words ? "TB_Word" : "TB_Sentence"),
             result)) {
        for (int i = 0; i < result.size(); ++i)
            sizes.insert(result.text(i, QStringLiteral("Lesson")),
                         int(result.integer(i, QStringLiteral("N"))));
    }
    return sizes;
}

QString Inspection::duration(const QByteArray &mp3)
{
    if (mp3.isEmpty())
        return QStringLiteral("none");
    const DecodedMp3 decoded = decodeMp3(mp3);
    return decoded.ok ? QStringLiteral("%1 s").arg(decoded.seconds(), 0, 'f', 2)
                      : QStringLiteral("undecodable");
}

int Inspection::books()
{
    for (const BookRow &book : courseBooks()) {
        // The learner's book is recognized by its file name, compared without regard to case. Its
        // lessons live elsewhere, so only its header line is printed.
        const bool user = book.file.compare(QStringLiteral("u_Data.dat"), Qt::CaseInsensitive) == 0;
        m_out << (book.words ? "word book " : "sentence book ") << book.name << " (" << book.file << ")";
        if (user) {
            m_out << ": the learner's own, units and lessons in the user database\n";
            continue;
        }
        m_out << "\n";
        if (!bindBook(book))
            continue;
        // The sizes are fetched once per book and then looked up by name for each lesson that the
        // catalogue lists.
        const QHash<QString, int> sizes = lessonSizes(book.words);
        RowSet units;
        rows(kMenu,
             QStringLiteral("select Unit from %1 where Book=:1 order by ID")
                 .arg(book.words ? "TB_cUnit" : "TB_jUnit"),
             units, {book.name});
        for (int u = 0; u < units.size(); ++u) {
            const QString unit = units.text(u, QStringLiteral("Unit"));
            RowSet lessons;
            rows(kMenu,
                 QStringLiteral("select Lesson from %1 where Unit=:1 order by ID")
                     .arg(book.words ? "TB_cLesson" : "TB_jLesson"),
                 lessons, {unit});
            m_out << "  unit " << unit << ": " << lessons.size() << " lessons\n";
            for (int l = 0; l < lessons.size(); ++l) {
                const QString lesson = lessons.text(l, QStringLiteral("Lesson"));
                // A catalogue lesson with no items in the book prints 0 instead of failing.
                m_out << "    " << lesson << ": " << sizes.value(lesson)
                      << (book.words ? " words\n" : " sentences\n");
            }
        }
    }
    return 0;
}

int Inspection::lesson(const QString &name)
{
    int found = 0;
    // Both word and sentence catalogues are searched. A name found in several places is printed
    // once per place, each with its own book bound.
    for (const bool words : {true, false}) {
        RowSet places;
        rows(kMenu,
             QStringLiteral("select L.Book, L.Unit, B.DBFileName from %1 L join %2 B on B.Book = L.Book "
                            "where L.Lesson=:1 "
                            "order by L.ID")
                 .arg(words ? "TB_cLesson" : "TB_jLesson", words ? "TB_cBook" : "TB_jBook"),
             places, {name});
        for (int p = 0; p < places.size(); ++p) {
            const BookRow book{places.text(p, kBook), places.text(p, QStringLiteral("DBFileName")), words};
            // A missing book file ends the whole command with 1, even if other places could still
            // be shown.
            if (!bindBook(book))
                return 1;
            ++found;
            RowSet items;
            rows(kBookData,
                 QStringLiteral("select * From %1 Where Lesson=:1").arg(words ? "TB_Word" : "TB_Sentence"),
                 items, {name});
            m_out << name << " (unit " << places.text(p, QStringLiteral("Unit")) << ", book " << book.name
                  << ", " << book.file << "): " << items.size() << (words ? " words\n" : " sentences\n");
            for (int i = 0; i < items.size(); ++i) {
                // Sound_Zv is labelled as the Italian recording and Sound_Chi as the Chinese one.
                const QString recordings = QStringLiteral("[it %1, zh %2]")
                                               .arg(duration(items.blob(i, QStringLiteral("Sound_Zv"))),
                                                    duration(items.blob(i, QStringLiteral("Sound_Chi"))));
                // DanCi, CiYi, JuZi and JuYi are passed through m_codec before printing, while
                // YinBiao and CiXing are printed as read.
                if (words)
                    m_out << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                                 .arg(i + 1)
                                 .arg(m_codec.decode(Field::DanCi, items.text(i, QStringLiteral("DanCi"))),
                                      items.text(i, QStringLiteral("YinBiao")),
                                      items.text(i, QStringLiteral("CiXing")),
                                      m_codec.decode(Field::CiYi, items.text(i, QStringLiteral("CiYi"))),
                                      recordings);
                else
                    m_out << QStringLiteral("%1\t%2\t%3\t%4\n")
                                 .arg(i + 1)
                                 .arg(m_codec.decode(Field::JuZi, items.text(i, QStringLiteral("JuZi"))),
                                      m_codec.decode(Field::JuYi, items.text(i, QStringLiteral("JuYi"))),
                                      recordings);
            }
        }
    }
    // found counts only places whose book file could be bound.
    if (found == 0) {
        m_err << "no lesson named '" << name << "' in the catalogue\n";
        return 1;
    }
    return 0;
}

int Inspection::checkAudio()
{
    int checked = 0;
    QStringList failures;
    // Every call counts as checked. An empty blob fails as "no recording", a decode error fails
    // with its text, and a peak below 300 fails as "silent" unless mayBeSilent is set.
    const auto check = [&](const QString &what, const QByteArray &mp3, bool mayBeSilent) {
        ++checked;
        if (mp3.isEmpty()) {
            failures << what + QStringLiteral(": no recording");
            return;
        }
        const DecodedMp3 decoded = decodeMp3(mp3);
        if (!decoded.ok)
            failures << what + QStringLiteral(": ") + decoded.error;
        else if (!mayBeSilent && decoded.peak < 300)
            failures << what + QStringLiteral(": silent");
    };
    const auto checkTable = [&](const QString &database, const QString &label, const QString &sql,
                                const QStringList &nameColumns, const QStringList &soundColumns,
                                const QList<Field> &fields) {
        RowSet result;
        // An unreadable table adds one failure but no checked recordings.
        if (!rows(database, sql, result)) {
            failures << label + QStringLiteral(": cannot be read");
            return;
        }
        for (int i = 0; i < result.size(); ++i) {
            QStringList names;
            for (int c = 0; c < nameColumns.size(); ++c) {
                const QString text = result.text(i, nameColumns[c]);
                names << (c < fields.size() ? m_codec.decode(fields[c], text) : text);
            }
            for (const QString &sound : soundColumns)
                check(QStringLiteral("%1 %2 %3").arg(label, names.join(QStringLiteral(" / ")), sound),
                      result.blob(i, sound), false);
        }
    };

    for (const BookRow &book : courseBooks()) {
        // Books whose file is missing are skipped here; bindBook has already reported them to err,
        // and they do not add to failures.
        if (book.file.compare(QStringLiteral("u_Data.dat"), Qt::CaseInsensitive) == 0 || !bindBook(book))
            continue;
        if (book.words)
            checkTable(kBookData, book.file,
                       QStringLiteral("select DanCi, Lesson, Sound_Zv, Sound_Chi from TB_Word"),
                       {QStringLiteral("DanCi"), QStringLiteral("Lesson")},
                       {QStringLiteral("Sound_Zv"), QStringLiteral("Sound_Chi")}, {Field::DanCi});
        else
            checkTable(kBookData, book.file,
                       QStringLiteral("select JuZi, Lesson, Sound_Zv, Sound_Chi from TB_Sentence"),
                       {QStringLiteral("JuZi"), QStringLiteral("Lesson")},
                       {QStringLiteral("Sound_Zv"), QStringLiteral("Sound_Chi")}, {Field::JuZi});
    }
    // The voice tables carry no encoded columns, so fields is empty and names print as stored.
    checkTable(kVoice, QStringLiteral("ItalianLetter"),
               QStringLiteral("select Letter, Sound from ItalianLetter"), {QStringLiteral("Letter")},
               {QStringLiteral("Sound")}, {});
    checkTable(kVoice, QStringLiteral("Phonetic"), QStringLiteral("select SelectName, Sound from Phonetic"),
               {QStringLiteral("SelectName")}, {QStringLiteral("Sound")}, {});
    checkTable(kVoice, QStringLiteral("WordSample"),
               QStringLiteral("select Phonetic, Word, Sound from WordSample"),
               {QStringLiteral("Phonetic"), QStringLiteral("Word")}, {QStringLiteral("Sound")}, {});
    // MuteData/1.MP3 to 5.MP3 must exist and decode but may be silent. A file that fails to open
    // reads as empty and counts as "no recording".
    for (int seconds = 1; seconds <= 5; ++seconds) {
        QFile file(path(QStringLiteral("MuteData/%1.MP3").arg(seconds)));
        file.open(QIODevice::ReadOnly);
        check(QStringLiteral("MuteData/%1.MP3").arg(seconds), file.readAll(), true);
    }
    // The two samples are checked only when their file opens, so their absence is not a failure.
    for (const QString &sample : {QStringLiteral("data/Ita.mp3"), QStringLiteral("data/Chi.mp3")}) {
        QFile file(path(sample));
        if (file.open(QIODevice::ReadOnly))
            check(sample, file.readAll(), false);
    }

    m_out << "checked " << checked << " recordings: " << failures.size() << " failed\n";
    for (const QString &failure : std::as_const(failures))
        m_out << "  " << failure << "\n";
    return failures.isEmpty() ? 0 : 1;
}

// What the synthesizer says for each word, as the builder asks for it, against what the
// transcription shows: the stressed vowels and the s and z sounds.
int Inspection::checkSpeech()
{
    int checked = 0;
    QStringList disagreements;
    for (const BookRow &book : courseBooks()) {
        // Only word books are checked, because only TB_Word carries a transcription.
        if (!book.words || book.file.compare(QStringLiteral("u_Data.dat"), Qt::CaseInsensitive) == 0 ||
            !bindBook(book))
            continue;
        RowSet result;
        if (!rows(kBookData, QStringLiteral("select DanCi, YinBiao, Lesson from TB_Word"), result)) {
            disagreements << book.file + QStringLiteral(": cannot be read");
            continue;
        }
        for (int i = 0; i < result.size(); ++i) {
            const QString word = m_codec.decode(Field::DanCi, result.text(i, QStringLiteral("DanCi")));
            const QString phonetic = result.text(i, QStringLiteral("YinBiao"));
            const ItalianPhonemes::Conversion conversion = ItalianPhonemes::fromIpa(phonetic);
            const QString spokenWord = Str_Format(word).simplified();
            // When the transcription converts, its phonemes are spoken. Otherwise the word passed
            // through Str_Format is spoken, or the raw decoded word if that leaves nothing.
            const QString input = conversion.ok() ? ItalianPhonemes::speechInput(conversion.phonemes)
                                                  : (spokenWord.isEmpty() ? word : spokenWord);
            QString error;
            const QString said = Synthesizer::phonemes(input, Synthesizer::kItalianVoice, &error);
            ++checked;
            const ItalianPhonemes::Profile shown = ItalianPhonemes::profileOfIpa(phonetic);
            const ItalianPhonemes::Profile heard = ItalianPhonemes::profileOfPhonemes(said);
            // A synthesizer error is listed in place of the comparison, so its profiles are not
            // compared.
            if (!error.isEmpty())
                disagreements << QStringLiteral("%1: %2").arg(word, error);
            else if (!(shown == heard))
                disagreements << QStringLiteral("%1 (%2, %3) %4: shown %5; said [%6] %7")
                                     .arg(word, book.file, result.text(i, QStringLiteral("Lesson")), phonetic,
                                          shown.describe(), said, heard.describe());
        }
    }
    m_out << "checked " << checked << " words: " << disagreements.size() << " disagree\n";
    for (const QString &line : std::as_const(disagreements))
        m_out << "  " << line << "\n";
    return disagreements.isEmpty() ? 0 : 1;
}

int Inspection::summary()
{
    // Returns -1 when the query fails or yields no row, so an unknown count shows in the output as
    // -1.
    const auto count = [this](const QString &database, const QString &sql) -> qint64 {
        RowSet result;
        return rows(database, sql, result) && result.size() > 0 ? result.integer(0, QStringLiteral("N")) : -1;
    };
    qint64 totals[2] = {0, 0};
    qint64 complete[2] = {0, 0};
    for (const BookRow &book : courseBooks()) {
        if (book.file.compare(QStringLiteral("u_Data.dat"), Qt::CaseInsensitive) == 0 || !bindBook(book))
            continue;
        const QString table = book.words ? QStringLiteral("TB_Word") : QStringLiteral("TB_Sentence");
        const QHash<QString, int> sizes = lessonSizes(book.words);
        RowSet units;
        rows(kMenu,
             QStringLiteral("select Unit from %1 where Book=:1 order by ID")
                 .arg(book.words ? "TB_cUnit" : "TB_jUnit"),
             units, {book.name});
        m_out << (book.words ? "word book " : "sentence book ") << book.name << " (" << book.file
              << "): " << units.size() << (units.size() == 1 ? " unit\n" : " units\n");
        for (int u = 0; u < units.size(); ++u) {
            const QString unit = units.text(u, QStringLiteral("Unit"));
            RowSet lessons;
            rows(kMenu,
                 QStringLiteral("select Lesson from %1 where Unit=:1 order by ID")
                     .arg(book.words ? "TB_cLesson" : "TB_jLesson"),
                 lessons, {unit});
            int items = 0;
            // least starts at INT_MAX and most at 0. The range is printed only when the unit has
            // lessons, so INT_MAX never appears. Lessons of 12, 12 and 15 print "12–15 per
            // lesson", and all 12 print "12 per lesson".
            int least = INT_MAX;
            int most = 0;
            for (int l = 0; l < lessons.size(); ++l) {
                const int n = sizes.value(lessons.text(l, QStringLiteral("Lesson")));
                items += n;
                least = std::min(least, n);
                most = std::max(most, n);
            }
            m_out << "  " << unit << ": " << lessons.size() << " lessons, " << items
                  << (book.words ? " words" : " sentences");
            if (lessons.size() > 0)
                m_out << " ("
                      << (least == most ? QString::number(least)
                                        : QStringLiteral("%1–%2").arg(least).arg(most))
                      << " per lesson)";
            m_out << "\n";
        }
        // Index 0 gathers word books and index 1 sentence books, which the two lines after the
        // loop print.
        const int kind = book.words ? 0 : 1;
        totals[kind] += count(kBookData, QStringLiteral("select count(*) as N from %1").arg(table));
        // A row is complete only when both its Italian and Chinese blobs are non-empty.
        complete[kind] +=
            count(kBookData, QStringLiteral("select count(*) as N from %1 where length(Sound_Zv) > 0 and "
                                            "length(Sound_Chi) > 0")
                                 .arg(table));
    }
    m_out << "words: " << totals[0] << ", with both recordings: " << complete[0] << "\n";
    m_out << "sentences: " << totals[1] << ", with both recordings: " << complete[1] << "\n";
    m_out << "letters: " << count(kVoice, QStringLiteral("select count(*) as N from ItalianLetter"))
          << ", with recordings: "
          << count(kVoice, QStringLiteral("select count(*) as N from ItalianLetter where length(Sound) > 0"))
          << "\n";
    // "with samples" counts symbols whose SelectName appears as a Phonetic in WordSample, and
    // "with documents" counts those with a non-empty Formula.
    m_out << "phonetic symbols: " << count(kVoice, QStringLiteral("select count(*) as N from Phonetic"))
          << ", with samples: "
          << count(kVoice, QStringLiteral(
                               "select count(*) as N from Phonetic where SelectName in (select Phonetic from "
                               "WordSample)"))
          << ", with documents: "
          << count(kVoice, QStringLiteral("select count(*) as N from Phonetic where length(Formula) > 0"))
          << "; sample words: " << count(kVoice, QStringLiteral("select count(*) as N from WordSample"))
          << "\n";

    // Each entry pairs a label with its node table and its document table in the grammar database.
    for (const auto &[label, nodes, documents] :
         {std::tuple{QStringLiteral("introduction"), QStringLiteral("Introduction_TV"),
                     QStringLiteral("Introduction_Data")},
          std::tuple{QStringLiteral("grammar"), QStringLiteral("Quelvar_TV"),
                     QStringLiteral("Tarnedo_Data")}}) {
        RowSet tree;
        rows(kGrammar, QStringLiteral("select Key, Parent from %1").arg(nodes), tree);
        QHash<qint64, qint64> parents;
        for (int i = 0; i < tree.size(); ++i)
            parents.insert(tree.integer(i, QStringLiteral("Key")), tree.integer(i, QStringLiteral("Parent")));
        // A QMap keeps the levels in ascending order for printing.
        QMap<int, int> levels;
        for (auto it = parents.constBegin(); it != parents.constEnd(); ++it) {
            int level = 0;
            // The level is the number of steps up the parent chain until parent 0 or a key missing
            // from the table. A top node is level 0, and node 7 with parent 3, whose parent is 0,
            // is level 1. The bound on level ends the walk if the chain loops.
            for (qint64 p = it.value(); p != 0 && parents.contains(p) && level <= parents.size();
                 p = parents[p])
                ++level;
            ++levels[level];
        }
        QStringList perLevel;
        for (auto it = levels.constBegin(); it != levels.constEnd(); ++it)
            perLevel << QStringLiteral("level %1: %2").arg(it.key()).arg(it.value());
        m_out << label << ": " << tree.size() << " nodes (" << perLevel.join(QStringLiteral(", ")) << "), "
              << count(kGrammar, QStringLiteral("select count(*) as N from %1").arg(documents))
              << " documents\n";
    }

    // A missing or unreadable manifest yields empty bytes and so an empty object. In that case no
    // placeholder notes are printed.
    const QJsonObject placeholders =
        QJsonDocument::fromJson([&] {
            QFile file(m_program + u'/' + CourseBuilder::manifestName());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }())
            .object()
            .value(QStringLiteral("placeholders"))
            .toObject();
    for (const auto &[label, table] : {std::pair{QStringLiteral("icons"), QStringLiteral("ICO")},
                                       std::pair{QStringLiteral("pictures"), QStringLiteral("PIC")}}) {
        m_out << label << ": " << count(kResource, QStringLiteral("select count(*) as N from %1").arg(table));
        // The count of placeholders is the length of the manifest's array under "icons" or
        // "pictures".
        const qsizetype drawn = placeholders.value(label).toArray().size();
        if (drawn > 0)
            m_out << " (" << drawn << " drawn as placeholders: no source in course/resources/" << label
                  << ")";
        m_out << "\n";
    }
    return 0;
}

} // namespace

namespace Inspector {

// The command is validated before anything is opened, so a bad command returns 2 even without a
// built course. An empty command means books.
int run(const QString &programFolder, const QString &command, const QStringList &arguments, QTextStream &out,
        QTextStream &err)
{
    Inspection inspection(programFolder, out, err);
    const QString what = command.isEmpty() ? QStringLiteral("books") : command;
    if (what == u"lesson" && arguments.isEmpty()) {
        err << "inspect lesson needs the lesson's name\n";
        return 2;
    }
    if (what != u"books" && what != u"lesson" && what != u"check-audio" && what != u"check-speech" &&
        what != u"summary") {
        err << "unknown inspection '" << what
            << "' (books, lesson NAME, check-audio, check-speech, summary)\n";
        return 2;
    }
    if (!inspection.open())
        return 1;
    if (what == u"lesson")
        return inspection.lesson(arguments.join(u' '));
    if (what == u"check-audio")
        return inspection.checkAudio();
    if (what == u"check-speech")
        return inspection.checkSpeech();
    if (what == u"summary")
        return inspection.summary();
    return inspection.books();
}

} // namespace Inspector
