/*
 * Reads a course folder of tab-separated text files, book folders, recordings and artwork into one
 * Course, checking each entry and collecting every problem as a SourceError. CourseSource::read
 * builds a Reader, whose read() walks the folder in a fixed order: word and sentence books first,
 * then the database-name check across both, then voice tables, the two document trees, the voice
 * samples and the numbered artwork. Each table goes through readLines, which splits and trims
 * fields and keeps source line numbers so that every error points at its line. A bad entry is
 * reported and skipped rather than stopping the read, so one pass reports every problem; softer
 * gaps such as missing tables become warnings on the Course.
 */
#include "coursesource.h"

#include "speech/italianphonemes.h"
#include "speech/pinyinreading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QSvgRenderer>

#include <algorithm>
#include <climits>

QString SourceError::text() const
{
    if (at.line > 0)
        return QStringLiteral("%1:%2: %3").arg(at.file).arg(at.line).arg(reason);
    return QStringLiteral("%1: %2").arg(at.file, reason);
}

namespace {

// One kept line of a table file, after blank and comment lines have been dropped.
struct Line
{
    // 1-based line number in the file, counting the dropped lines too, so messages match what an
    // editor shows.
    int number = 0;
    // The TAB-separated fields, each trimmed; empty fields stay in place, so column positions do
    // not shift.
    QStringList fields;
};

// Holds the course root and the caller's error list for one read; it is built and used once by
// CourseSource::read.
class Reader
{
public:
    // The root is made absolute so the prefix test in recording() compares cleaned absolute paths.
    Reader(const QString &root, QList<SourceError> &errors)
        : m_root(QDir(root).absolutePath())
        , m_errors(errors)
    {
    }

    Course read();

private:
    void error(const QString &file, int line, const QString &reason)
    {
        m_errors.append({{file, line}, reason});
    }
    void error(const SourceLocation &at, const QString &reason) { m_errors.append({at, reason}); }

    bool readLines(const QString &file, QList<Line> &lines);
    bool checkFieldCount(const QString &file, const Line &line, int least, int most, const QString &layout);
    QString recording(const QString &file, int line, const QString &name);
    bool checkPhonetic(const QString &file, int line, const QString &phonetic, bool required);
    bool checkReading(const QString &file, int line, const QString &text, const QString &reading);

    void readBooks(BookKind kind, QList<CourseBook> &books);
    bool readBookFile(const QString &file, CourseBook &book);
    void readLesson(BookKind kind, const QString &file, CourseLesson &lesson);
    void checkDatabaseNames(Course &course);

    void readVoice(Course &course);
    void readTree(const QString &folder, QList<DocumentNode> &nodes, Course &course);
    void readSamples(Course &course);
    QStringList readArtwork(const QString &folder, int count, Course &course);

    QString m_root;
    // Points at the caller's list, so errors are appended to whatever it already holds; the Reader
    // must not outlive it.
    QList<SourceError> &m_errors;
    // Warnings raised while reading books, put ahead of the Course's own warnings at the end of
    // read().
    QStringList m_warnings;
};

// "03-常用口语300句上第3组" → (3, "常用口语300句上第3组"); a name without a prefix sorts last.
std::pair<int, QString> orderedName(const QString &name)
{
    // The number and the rest are split at the first dash. If the number does not fit an int,
    // toInt fails: "99999999999-x" gives (INT_MAX, "x"), so it still loses its prefix but sorts
    // last.
    static const QRegularExpression prefix(QStringLiteral("^(\\d+)-(.+)$"));
    const QRegularExpressionMatch match = prefix.match(name);
    if (!match.hasMatch())
        return {INT_MAX, name};
    bool ok = false;
    const int order = match.captured(1).toInt(&ok);
    return {ok ? order : INT_MAX, match.captured(2)};
}

// Lists a folder sorted by the numeric prefix, so "2-b" comes before "10-a" even though plain name
// order would put it after. Files are compared by their name without the extension. The sort is
// stable, so entries with equal keys keep QDir's name order; for example "01.png" stays ahead of
// "01.svg".
QFileInfoList orderedEntries(const QString &folder, QDir::Filters filters, const QStringList &patterns = {})
{
    QFileInfoList entries = QDir(folder).entryInfoList(patterns, filters | QDir::NoDotAndDotDot, QDir::Name);
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const bool aFile = a.isFile();
        const QString aName = aFile ? a.completeBaseName() : a.fileName();
        const QString bName = b.isFile() ? b.completeBaseName() : b.fileName();
        return orderedName(aName) < orderedName(bName);
    });
    return entries;
}

// Used only in field-count errors, to show the author the expected column order for the book kind.
QString fieldsLayout(BookKind kind)
{
    return kind == BookKind::Word
               ? QStringLiteral("word, phonetic, part of speech, meaning, reading[, Italian recording[, "
                                "Chinese recording]]")
               : QStringLiteral("sentence, translation, reading[, Italian recording[, Chinese recording]]");
}

// Compared against the lowercased suffix, so "clip.MP3" is accepted.
const QStringList kRecordingSuffixes{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("flac"),
                                     QStringLiteral("ogg")};
const QStringList kArtworkSuffixes{QStringLiteral("svg"), QStringLiteral("png"), QStringLiteral("jpg"),
                                   QStringLiteral("jpeg")};

// Decodes each line on its own with a stateless decoder. An invalid line is reported and skipped
// while the rest are still read, and false is returned if any line failed. A leading byte order
// mark is dropped first so it does not stick to the first field. CR is chopped so CRLF files read
// like LF files. The empty element after a final newline is dropped as a blank line. Only a '#' in
// the first column marks a comment.
bool Reader::readLines(const QString &file, QList<Line> &lines)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        error(file, 0, QStringLiteral("cannot be read: ") + in.errorString());
        return false;
    }
    QByteArray content = in.readAll();
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    const QList<QByteArray> rawLines = content.split('\n');
    bool ok = true;
    for (int i = 0; i < rawLines.size(); ++i) {
        QByteArray raw = rawLines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder(raw);
        if (decoder.hasError()) {
            error(file, i + 1, QStringLiteral("not valid UTF-8"));
            ok = false;
            continue;
        }
        if (text.trimmed().isEmpty() || text.startsWith(u'#'))
            continue;
        Line line{i + 1, text.split(u'\t')};
        for (QString &field : line.fields)
            field = field.trimmed();
        lines.append(line);
    }
    return ok;
}

// The bounds are inclusive. With least 5 and most 7, a 4-field line gives "expected 5 to 7
// TAB-separated fields (…), found 4". A trailing TAB adds an empty field and counts toward the
// total.
bool Reader::checkFieldCount(const QString &file, const Line &line, int least, int most,
                             const QString &layout)
{
    const int count = int(line.fields.size());
    if (count >= least && count <= most)
        return true;
    error(file, line.number,
          QStringLiteral("expected %1 TAB-separated fields (%2), found %3")
              .arg(least == most ? QString::number(least) : QStringLiteral("%1 to %2").arg(least).arg(most),
                   layout)
              .arg(count));
    return false;
}

// A recording named in a source line: a file under recordings/.
QString Reader::recording(const QString &file, int line, const QString &name)
{
    // An empty name means the optional column was left blank; this is not an error, and the result
    // is empty.
    if (name.isEmpty())
        return {};
    const QString folder = m_root + QStringLiteral("/recordings");
    // cleanPath resolves "..", so "../x.mp3" becomes root/x.mp3, fails the prefix test below and
    // is rejected.
    const QString path = QDir::cleanPath(folder + u'/' + name);
    if (!path.startsWith(folder + u'/')) {
        error(file, line, QStringLiteral("recording '%1' is outside recordings/").arg(name));
        return {};
    }
    if (!kRecordingSuffixes.contains(QFileInfo(path).suffix().toLower())) {
        error(file, line,
              QStringLiteral("recording '%1' is not one of %2")
                  .arg(name, kRecordingSuffixes.join(QStringLiteral(", "))));
        return {};
    }
    if (!QFileInfo(path).isFile()) {
        error(file, line, QStringLiteral("recording '%1' not found in recordings/").arg(name));
        return {};
    }
    return path;
}

// A transcription is spoken as written, so every symbol in it must be one the voice can say.
bool Reader::checkPhonetic(const QString &file, int line, const QString &phonetic, bool required)
{
    if (phonetic.isEmpty() && !required)
        return true;
    // The length check of 3 requires at least one character between the slashes, so "//" is
    // rejected.
    if (phonetic.size() < 3 || !phonetic.startsWith(u'/') || !phonetic.endsWith(u'/')) {
        error(file, line,
              QStringLiteral("phonetic '%1' must be written between slashes, e.g. /ˈkaːza/").arg(phonetic));
        return false;
    }
    const ItalianPhonemes::Conversion conversion = ItalianPhonemes::fromIpa(phonetic);
    // The converter's position is 0-based and is shown 1-based in the message.
    if (!conversion.ok()) {
        error(file, line,
              QStringLiteral("phonetic '%1', character %2: %3")
                  .arg(phonetic)
                  .arg(conversion.position + 1)
                  .arg(conversion.error));
        return false;
    }
    return true;
}

// The reading must belong to the text: an edited meaning with the old reading fails here.
bool Reader::checkReading(const QString &file, int line, const QString &text, const QString &reading)
{
    const PinyinReading::Check check = PinyinReading::check(text, reading);
    if (!check.ok())
        error(file, line, check.error);
    return check.ok();
}

// The order is fixed. checkDatabaseNames needs both book lists already read. Sample words in
// voice/ are checked against the phonetic symbols read just before them.
Course Reader::read()
{
    Course course;
    course.root = m_root;
    if (!QFileInfo(m_root).isDir()) {
        // A missing root gives an empty Course with only this one error; nothing else is tried.
        error(m_root, 0, QStringLiteral("the course folder does not exist"));
        return course;
    }
    readBooks(BookKind::Word, course.wordBooks);
    readBooks(BookKind::Sentence, course.sentenceBooks);
    checkDatabaseNames(course);
    readVoice(course);
    readTree(QStringLiteral("docs/introduction"), course.introduction, course);
    readTree(QStringLiteral("docs/grammar"), course.grammar, course);
    readSamples(course);
    course.icons = readArtwork(QStringLiteral("resources/icons"), Course::kIcons, course);
    course.pictures = readArtwork(QStringLiteral("resources/pictures"), Course::kPictures, course);
    // Empty-lesson warnings from readBooks come first, then the warnings gathered on the Course.
    course.warnings = m_warnings + course.warnings;
    return course;
}

void Reader::readBooks(BookKind kind, QList<CourseBook> &books)
{
    const QString folder =
        m_root + (kind == BookKind::Word ? QStringLiteral("/words") : QStringLiteral("/sentences"));
    const QString what = kind == BookKind::Word ? QStringLiteral("word") : QStringLiteral("sentence");
    // A missing words/ or sentences/ folder leaves that list empty without any warning.
    if (!QFileInfo(folder).isDir())
        return;
    QHash<QString, QString> bookFiles;   // book name → its book.txt
    QHash<QString, QString> unitFolders; // unit name → folder, across all books of the kind
    for (const QFileInfo &bookDir : orderedEntries(folder, QDir::Dirs)) {
        CourseBook book;
        book.kind = kind;
        // Book, unit and lesson names are compared after their numeric prefix is stripped, so
        // "01-A" and "02-A" clash as the same name "A".
        book.name = orderedName(bookDir.fileName()).second;
        const QString bookFile = bookDir.filePath() + QStringLiteral("/book.txt");
        if (!QFileInfo(bookFile).isFile()) {
            error(bookDir.filePath(), 0, QStringLiteral("book folder without book.txt"));
            continue;
        }
        if (!readBookFile(bookFile, book))
            continue;
        // The book is checked only after book.txt was read, so a reserved name is reported after
        // any book.txt errors.
        if (book.name == CourseSource::kUserWordBook || book.name == CourseSource::kUserSentenceBook) {
            error(bookFile, 0,
                  QStringLiteral("'%1' is the learner's own book and cannot be part of the course")
                      .arg(book.name));
            continue;
        }
        if (bookFiles.contains(book.name)) {
            error(bookFile, 0,
                  QStringLiteral("%1 book name '%2' is already used by %3")
                      .arg(what, book.name, bookFiles[book.name]));
            continue;
        }
        bookFiles.insert(book.name, bookFile);

        // A lesson file placed directly in the book folder is reported but not read; the book's
        // units are still processed.
        for (const QFileInfo &stray :
             orderedEntries(bookDir.filePath(), QDir::Files, {QStringLiteral("*.tsv")}))
            error(stray.filePath(), 0, QStringLiteral("a lesson must lie in a unit folder"));

        QHash<QString, QString> lessonFiles; // lesson name → file, within the book
        for (const QFileInfo &unitDir : orderedEntries(bookDir.filePath(), QDir::Dirs)) {
            CourseUnit unit;
            unit.name = orderedName(unitDir.fileName()).second;
            // The first folder in sorted order keeps the name. Later ones with the same name are
            // skipped along with all their lessons, even in a different book of the same kind.
            if (unitFolders.contains(unit.name)) {
                error(unitDir.filePath(), 0,
                      QStringLiteral(
                          "unit name '%1' is already used by %2 (unit names are unique across all %3 books)")
                          .arg(unit.name, unitFolders[unit.name], what));
                continue;
            }
            unitFolders.insert(unit.name, unitDir.filePath());
            for (const QFileInfo &lessonFile :
                 orderedEntries(unitDir.filePath(), QDir::Files, {QStringLiteral("*.tsv")})) {
                CourseLesson lesson;
                lesson.name = orderedName(lessonFile.completeBaseName()).second;
                lesson.file = lessonFile.filePath();
                // Lesson names only need to be unique within one book; the same name in another
                // book is allowed.
                if (lessonFiles.contains(lesson.name)) {
                    error(lesson.file, 0,
                          QStringLiteral("lesson name '%1' is already used in book '%2' by %3")
                              .arg(lesson.name, book.name, lessonFiles[lesson.name]));
                    continue;
                }
                lessonFiles.insert(lesson.name, lesson.file);
                // Lines with errors are dropped inside readLesson, so a lesson with some bad lines
                // still keeps its valid items.
                readLesson(kind, lesson.file, lesson);
                // A lesson file may be started before its content arrives; an empty one
                // would only show an empty list, so it stays out of the menus.
                if (lesson.words.isEmpty() && lesson.sentences.isEmpty()) {
                    m_warnings << QStringLiteral("%1 has no items and is left out").arg(lesson.file);
                    continue;
                }
                unit.lessons.append(lesson);
            }
            // A unit left without lessons is dropped, and a book without units is dropped below;
            // menus never show empty entries.
            if (!unit.lessons.isEmpty())
                book.units.append(unit);
        }
        if (!book.units.isEmpty())
            books.append(book);
    }
}

// Accepts only DBFileName=value lines. Returns false on any bad line or if the key never appears.
// If the key appears twice, the last value and its location win.
bool Reader::readBookFile(const QString &file, CourseBook &book)
{
    QList<Line> lines;
    if (!readLines(file, lines))
        return false;
    // Letters, digits, '_', '.' and '-' only, ending in a dot and an extension, so no folder
    // separators can appear.
    static const QRegularExpression fileName(QStringLiteral("^[A-Za-z0-9_.-]+\\.[A-Za-z0-9]+$"));
    bool ok = true;
    for (const Line &line : lines) {
        // readLines split the line at TABs, so the fields are joined back to recover the line
        // before looking for '='.
        const QString text = line.fields.join(u'\t');
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0) {
            error(file, line.number, QStringLiteral("expected Key=Value"));
            ok = false;
            continue;
        }
        const QString key = text.left(equals).trimmed();
        const QString value = text.mid(equals + 1).trimmed();
        if (key != QStringLiteral("DBFileName")) {
            error(file, line.number, QStringLiteral("unknown key '%1' (expected DBFileName)").arg(key));
            ok = false;
            continue;
        }
        if (!fileName.match(value).hasMatch()) {
            error(file, line.number, QStringLiteral("DBFileName '%1' is not a plain file name").arg(value));
            ok = false;
            continue;
        }
        book.dbFileName = value;
        book.dbFileNameAt = {file, line.number};
    }
    // The missing-key error is added only when no other error was reported, so a file with one bad
    // line shows one problem.
    if (ok && book.dbFileName.isEmpty()) {
        error(file, 0, QStringLiteral("DBFileName is missing"));
        ok = false;
    }
    return ok;
}

// Compares DBFileName values in lowercase against a set of reserved names and against every book
// accepted so far. Word books are checked first, so a sentence book that clashes with a word book
// is the one removed. removeAt takes the place of ++i, so the next book moves into index i.
void Reader::checkDatabaseNames(Course &course)
{
    QSet<QString> reserved;
    for (const QString &name :
         {QStringLiteral("m_Data.dat"), QStringLiteral("u_Data.dat"), QStringLiteral("VoiceDB.dat"),
          QStringLiteral("GData.dat"), QStringLiteral("Resource.dat"), QStringLiteral("TempDB.dat"),
          QStringLiteral("VoiceName.Dat"), QStringLiteral("WZStrList.dat"), QStringLiteral("Ita.mp3"),
          QStringLiteral("Chi.mp3")})
        reserved.insert(name.toLower());
    // File names are matched without regard to case by the program, so two books must not
    // differ by case alone.
    QHash<QString, QString> seen;
    for (QList<CourseBook> *books : {&course.wordBooks, &course.sentenceBooks}) {
        for (qsizetype i = 0; i < books->size();) {
            const CourseBook &book = books->at(i);
            const QString key = book.dbFileName.toLower();
            QString problem;
            if (reserved.contains(key))
                problem =
                    QStringLiteral("DBFileName '%1' is the name of another data file").arg(book.dbFileName);
            else if (seen.contains(key))
                problem = QStringLiteral("DBFileName '%1' is already used by book '%2'")
                              .arg(book.dbFileName, seen[key]);
            if (!problem.isEmpty()) {
                error(book.dbFileNameAt, problem);
                books->removeAt(i);
                continue;
            }
            seen.insert(key, book.name);
            ++i;
        }
    }
}

// The return of readLines is not checked here: undecodable lines were already reported and are
// simply missing from lines.
void Reader::readLesson(BookKind kind, const QString &file, CourseLesson &lesson)
{
    QList<Line> lines;
    readLines(file, lines);
    const QStringList &labels = CourseSource::partOfSpeechLabels();
    QHash<QString, int> firstLine; // item text → line, for duplicates
    for (const Line &line : lines) {
        const QStringList &f = line.fields;
        if (kind == BookKind::Word) {
            // Five required fields plus up to two recordings: word, phonetic, part of speech,
            // meaning, reading, then the Italian and Chinese recordings.
            if (!checkFieldCount(file, line, 5, 7, fieldsLayout(kind)))
                continue;
            // The first five fields fill the item in layout order. The recordings are filled in
            // below, and the location is kept for later messages.
            WordItem item{f[0], f[1], f[2], f[3], f[4], {}, {}, {file, line.number}};
            bool ok = true;
            if (item.word.isEmpty()) {
                error(file, line.number, QStringLiteral("empty word"));
                ok = false;
            }
            // A word's phonetic is optional here; an empty one passes, unlike sample words, which
            // require it.
            if (!checkPhonetic(file, line.number, item.phonetic, false))
                ok = false;
            if (!labels.contains(item.partOfSpeech)) {
                error(file, line.number,
                      QStringLiteral("unknown part of speech '%1' (expected one of %2)")
                          .arg(item.partOfSpeech, labels.join(u' ')));
                ok = false;
            }
            if (item.meaning.isEmpty()) {
                error(file, line.number, QStringLiteral("empty meaning"));
                ok = false;
            } else if (!checkReading(file, line.number, item.meaning, item.reading)) {
                ok = false;
            }
            // Only accepted words enter firstLine. A repeat of a rejected word is not called a
            // duplicate, and the line given is always that of the kept copy.
            if (!item.word.isEmpty() && firstLine.contains(item.word)) {
                error(file, line.number,
                      QStringLiteral("duplicate word '%1' in this lesson (first at line %2)")
                          .arg(item.word)
                          .arg(firstLine[item.word]));
                ok = false;
            }
            // Recordings are resolved even for lines already failing, so every problem in a line
            // is reported in one pass. A bad recording is reported but does not drop the item,
            // which keeps an empty path.
            item.italianRecording = recording(file, line.number, f.value(5));
            item.chineseRecording = recording(file, line.number, f.value(6));
            if (!ok)
                continue;
            firstLine.insert(item.word, line.number);
            lesson.words.append(item);
        } else {
            // Sentence layout: sentence, translation, reading, then up to two recordings in
            // columns 3 and 4.
            if (!checkFieldCount(file, line, 3, 5, fieldsLayout(kind)))
                continue;
            SentenceItem item{f[0], f[1], f[2], {}, {}, {file, line.number}};
            bool ok = true;
            if (item.sentence.isEmpty()) {
                error(file, line.number, QStringLiteral("empty sentence"));
                ok = false;
            }
            if (item.translation.isEmpty()) {
                error(file, line.number, QStringLiteral("empty translation"));
                ok = false;
            } else if (!checkReading(file, line.number, item.translation, item.reading)) {
                ok = false;
            }
            if (!item.sentence.isEmpty() && firstLine.contains(item.sentence)) {
                error(file, line.number,
                      QStringLiteral("duplicate sentence in this lesson (first at line %1)")
                          .arg(firstLine[item.sentence]));
                ok = false;
            }
            item.italianRecording = recording(file, line.number, f.value(3));
            item.chineseRecording = recording(file, line.number, f.value(4));
            if (!ok)
                continue;
            firstLine.insert(item.sentence, line.number);
            lesson.sentences.append(item);
        }
    }
}

// Reads three optional tables from voice/. The letters and phonetics tables add a warning when
// missing; the samples table depends on the symbols accepted from phonetics.tsv.
void Reader::readVoice(Course &course)
{
    const QString folder = m_root + QStringLiteral("/voice");
    const QString lettersFile = folder + QStringLiteral("/letters.tsv");
    if (QFileInfo(lettersFile).isFile()) {
        QList<Line> lines;
        readLines(lettersFile, lines);
        QHash<QString, int> seen;
        for (const Line &line : lines) {
            if (!checkFieldCount(lettersFile, line, 2, 3, QStringLiteral("letter, spoken text[, recording]")))
                continue;
            // The recording is left empty here and resolved only after the letter passes every
            // check.
            Letter letter{line.fields[0], line.fields[1], {}, {lettersFile, line.number}};
            if (letter.letter.isEmpty() || letter.spoken.isEmpty()) {
                error(letter.at, QStringLiteral("empty letter or spoken text"));
                continue;
            }
            if (seen.contains(letter.letter)) {
                error(letter.at, QStringLiteral("duplicate letter '%1' (first at line %2)")
                                     .arg(letter.letter)
                                     .arg(seen[letter.letter]));
                continue;
            }
            seen.insert(letter.letter, line.number);
            letter.recording = recording(lettersFile, line.number, line.fields.value(2));
            course.letters.append(letter);
        }
    } else {
        course.warnings << QStringLiteral("no voice/letters.tsv: the alphabet is empty");
    }

    const QString symbolsFile = folder + QStringLiteral("/phonetics.tsv");
    if (QFileInfo(symbolsFile).isFile()) {
        QList<Line> lines;
        readLines(symbolsFile, lines);
        QHash<QString, int> codes;
        for (const Line &line : lines) {
            if (!checkFieldCount(symbolsFile, line, 4, 5,
                                 QStringLiteral("code, symbol, spoken text, document[, recording]")))
                continue;
            PhoneticSymbol symbol{
                line.fields[0], line.fields[1], line.fields[2], {}, {}, {symbolsFile, line.number}};
            // chartSymbol accepts only "h01" to "h33" and gives the fixed chart symbol. The code
            // decides the symbol, and the symbol column must repeat it exactly.
            const QString chart = CourseSource::chartSymbol(symbol.code);
            if (chart.isEmpty()) {
                error(symbol.at,
                      QStringLiteral("unknown phonetic code '%1' (expected h01 … h33)").arg(symbol.code));
                continue;
            }
            if (symbol.symbol != chart) {
                error(symbol.at, QStringLiteral("the phonetic chart has '%1' for %2, not '%3'")
                                     .arg(chart, symbol.code, symbol.symbol));
                continue;
            }
            if (codes.contains(symbol.code)) {
                error(symbol.at, QStringLiteral("duplicate code %1 (first at line %2)")
                                     .arg(symbol.code)
                                     .arg(codes[symbol.code]));
                continue;
            }
            if (symbol.spoken.isEmpty()) {
                error(symbol.at, QStringLiteral("empty spoken text"));
                continue;
            }
            codes.insert(symbol.code, line.number);
            const QString document = line.fields[3];
            if (!document.isEmpty()) {
                // The document path is joined under voice/phonetics/ and cleaned. A missing file
                // drops the whole symbol, not just its document.
                const QString path = QDir::cleanPath(folder + QStringLiteral("/phonetics/") + document);
                if (!QFileInfo(path).isFile()) {
                    error(symbol.at,
                          QStringLiteral("document '%1' not found in voice/phonetics/").arg(document));
                    continue;
                }
                symbol.document = path;
            }
            symbol.recording = recording(symbolsFile, line.number, line.fields.value(4));
            course.symbols.append(symbol);
        }
        // Codes are two-digit after validation, so string order matches number order: "h09" comes
        // before "h10".
        std::stable_sort(course.symbols.begin(), course.symbols.end(),
                         [](const PhoneticSymbol &a, const PhoneticSymbol &b) { return a.code < b.code; });
        // The chart defined by chartSymbol has 33 entries, so any shortfall, whether from missing
        // lines or rejected ones, becomes a warning.
        if (course.symbols.size() < 33)
            course.warnings
                << QStringLiteral("voice/phonetics.tsv has %1 of the 33 symbols").arg(course.symbols.size());
    } else {
        course.warnings << QStringLiteral("no voice/phonetics.tsv: the phonetic chart is empty");
    }

    const QString samplesFile = folder + QStringLiteral("/samples.tsv");
    if (QFileInfo(samplesFile).isFile()) {
        // Built from the accepted symbols only; if phonetics.tsv is missing, every sample line
        // fails the symbol check.
        QSet<QString> symbols;
        for (const PhoneticSymbol &symbol : course.symbols)
            symbols.insert(symbol.symbol);
        QList<Line> lines;
        readLines(samplesFile, lines);
        QHash<QString, int> seen;
        for (const Line &line : lines) {
            if (!checkFieldCount(samplesFile, line, 5, 6,
                                 QStringLiteral("symbol, word, meaning, phonetic, reading[, recording]")))
                continue;
            SampleWord sample{line.fields[0],
                              line.fields[1],
                              line.fields[2],
                              line.fields[3],
                              line.fields[4],
                              {},
                              {samplesFile, line.number}};
            if (!symbols.contains(sample.symbol)) {
                error(sample.at, QStringLiteral("unknown phonetic symbol '%1' (not in voice/phonetics.tsv)")
                                     .arg(sample.symbol));
                continue;
            }
            if (sample.word.isEmpty() || sample.meaning.isEmpty()) {
                error(sample.at, QStringLiteral("empty word or meaning"));
                continue;
            }
            // Sample words must carry a phonetic, so required is true; each check reports its own
            // error.
            if (!checkPhonetic(samplesFile, line.number, sample.phonetic, true) ||
                !checkReading(samplesFile, line.number, sample.meaning, sample.reading))
                continue;
            // A TAB cannot occur inside a trimmed field, so it separates symbol and word
            // unambiguously in the key.
            const QString key = sample.symbol + u'\t' + sample.word;
            if (seen.contains(key)) {
                error(sample.at, QStringLiteral("duplicate sample '%1' of '%2' (first at line %3)")
                                     .arg(sample.word, sample.symbol)
                                     .arg(seen[key]));
                continue;
            }
            seen.insert(key, line.number);
            sample.recording = recording(samplesFile, line.number, line.fields.value(5));
            course.samples.append(sample);
        }
    }
}

// The first pass reads nodes and rejects bad keys, duplicates and missing documents. The second
// pass needs the full key map to check parents, loops and caption clashes, since a parent may
// appear on a later line than its child.
void Reader::readTree(const QString &relative, QList<DocumentNode> &nodes, Course &course)
{
    const QString folder = m_root + u'/' + relative;
    const QString file = folder + QStringLiteral("/tree.tsv");
    if (!QFileInfo(file).isFile()) {
        course.warnings << QStringLiteral("no %1/tree.tsv: that contents tree is empty").arg(relative);
        return;
    }
    QList<Line> lines;
    readLines(file, lines);
    // Only accepted nodes are indexed, so a child of a rejected node is later reported as having
    // an unknown parent.
    QHash<int, int> keys; // key → index in nodes
    for (const Line &line : lines) {
        if (!checkFieldCount(file, line, 3, 4, QStringLiteral("key, parent key, caption[, document]")))
            continue;
        DocumentNode node;
        node.at = {file, line.number};
        bool keyOk = false;
        bool parentOk = false;
        node.key = line.fields[0].toInt(&keyOk);
        node.parent = line.fields[1].toInt(&parentOk);
        node.caption = line.fields[2];
        // Key 0 is kept for "no parent", so keys must be 1 or more while a parent may be 0.
        if (!keyOk || node.key <= 0) {
            error(node.at, QStringLiteral("key '%1' is not a positive number").arg(line.fields[0]));
            continue;
        }
        if (!parentOk || node.parent < 0) {
            error(node.at,
                  QStringLiteral("parent key '%1' is not a number (0 for the top)").arg(line.fields[1]));
            continue;
        }
        if (keys.contains(node.key)) {
            error(node.at, QStringLiteral("duplicate key %1 (first at line %2)")
                               .arg(node.key)
                               .arg(nodes[keys[node.key]].at.line));
            continue;
        }
        if (node.caption.isEmpty()) {
            error(node.at, QStringLiteral("empty caption"));
            continue;
        }
        const QString document = line.fields.value(3);
        if (!document.isEmpty()) {
            const QString path = QDir::cleanPath(folder + u'/' + document);
            if (!QFileInfo(path).isFile()) {
                error(node.at, QStringLiteral("document '%1' not found in %2/").arg(document, relative));
                continue;
            }
            node.document = path;
        }
        keys.insert(node.key, int(nodes.size()));
        nodes.append(node);
    }

    // A document is found by its node's caption, so one caption cannot stand for two.
    QHash<QString, qsizetype> documentOf;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const DocumentNode &node = nodes[i];
        // An unknown parent is reported and the node's loop and caption checks are skipped; the
        // node stays in the list.
        if (node.parent != 0 && !keys.contains(node.parent)) {
            error(node.at, QStringLiteral("unknown parent key %1").arg(node.parent));
            continue;
        }
        int steps = 0;
        // The walk stops at the top (0) or at an unknown key. With more steps than there are
        // nodes, it must be going round a cycle. For example, nodes 1→2 and 2→1 with two nodes:
        // the walk from 1 visits 2, 1, 2, and the third step exceeds 2. Every node on the cycle
        // reports it.
        for (int parent = node.parent; parent != 0 && keys.contains(parent);
             parent = nodes[keys[parent]].parent) {
            if (++steps > nodes.size()) {
                error(node.at, QStringLiteral("the parent keys of node %1 form a loop").arg(node.key));
                break;
            }
        }
        if (node.document.isEmpty())
            continue;
        // The first node showing a document claims its caption. Later nodes with the same caption
        // pass only if they point at the same document.
        const auto found = documentOf.constFind(node.caption);
        if (found != documentOf.constEnd() && nodes[*found].document != node.document)
            error(node.at, QStringLiteral("caption '%1' already shows another document (line %2)")
                               .arg(node.caption)
                               .arg(nodes[*found].at.line));
        else if (found == documentOf.constEnd())
            documentOf.insert(node.caption, i);
    }
}

// Expects at most one "it" line (text only) and one "zh" line (text plus reading). A repeated tag
// is an error, and a missing tag is a warning after the loop.
void Reader::readSamples(Course &course)
{
    const QString file = m_root + QStringLiteral("/samples.txt");
    if (!QFileInfo(file).isFile()) {
        course.warnings << QStringLiteral("no samples.txt: no voice samples");
        return;
    }
    QList<Line> lines;
    readLines(file, lines);
    for (const Line &line : lines) {
        if (!checkFieldCount(file, line, 2, 3, QStringLiteral("it, text or zh, text, reading")))
            continue;
        const QString &tag = line.fields[0];
        // The pointer selects which Course field this line fills; an unknown tag leaves it null.
        QString *target = tag == u"it"   ? &course.italianSample
                          : tag == u"zh" ? &course.chineseSample
                                         : nullptr;
        if (!target) {
            error(file, line.number, QStringLiteral("unknown sample '%1' (expected it or zh)").arg(tag));
            continue;
        }
        // A non-empty target means an earlier line already set this sample; the first one is kept.
        if (!target->isEmpty()) {
            error(file, line.number, QStringLiteral("second '%1' sample").arg(tag));
            continue;
        }
        if (line.fields[1].isEmpty()) {
            error(file, line.number, QStringLiteral("empty sample text"));
            continue;
        }
        if (tag == u"it" && line.fields.size() > 2) {
            error(file, line.number, QStringLiteral("the 'it' sample has no reading column"));
            continue;
        }
        if (tag == u"zh") {
            // A "zh" line with only two fields checks against an empty reading, and checkReading
            // decides whether that passes.
            if (!checkReading(file, line.number, line.fields[1], line.fields.value(2)))
                continue;
            course.chineseSampleReading = line.fields.value(2);
        }
        *target = line.fields[1];
    }
    if (course.italianSample.isEmpty())
        course.warnings << QStringLiteral("samples.txt has no 'it' sample");
    if (course.chineseSample.isEmpty())
        course.warnings << QStringLiteral("samples.txt has no 'zh' sample");
}

// Returns count slots, where slot n-1 holds the path of the file numbered n, or an empty string
// when none was accepted. Files are numbered by their whole base name, so "1.png" and "01.png"
// both fill slot 1. A number out of range is only a warning. A second file for a filled slot is an
// error, and the file that comes earlier in sorted order keeps the slot: of "01.png" and "01.svg",
// the PNG wins.
QStringList Reader::readArtwork(const QString &relative, int count, Course &course)
{
    QStringList files(count);
    const QString folder = m_root + u'/' + relative;
    for (const QFileInfo &info : orderedEntries(folder, QDir::Files)) {
        if (!kArtworkSuffixes.contains(info.suffix().toLower()))
            continue;
        bool ok = false;
        const int number = info.completeBaseName().toInt(&ok);
        if (!ok || number < 1 || number > count) {
            course.warnings << QStringLiteral("%1/%2 is not numbered 01 … %3 and is left out")
                                   .arg(relative, info.fileName())
                                   .arg(count, 2, 10, QChar(u'0'));
            continue;
        }
        if (!files[number - 1].isEmpty()) {
            error(info.filePath(), 0, QStringLiteral("a second picture numbered %1").arg(number));
            continue;
        }
        // SVG files are checked by loading them with the SVG renderer; other formats only need the
        // image reader to recognise the data.
        const bool valid = info.suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0
                               ? QSvgRenderer(info.filePath()).isValid()
                               : QImageReader(info.filePath()).canRead();
        if (!valid) {
            error(info.filePath(), 0, QStringLiteral("not a readable image"));
            continue;
        }
        files[number - 1] = info.filePath();
    }
    // Empty slots are those left unfilled by any accepted file; they are counted for a single
    // summary warning.
    const qsizetype missing = std::count(files.cbegin(), files.cend(), QString());
    if (missing > 0)
        course.warnings << QStringLiteral("%1: %2 of %3 missing, drawn as placeholders")
                               .arg(relative)
                               .arg(missing)
                               .arg(count);
    return files;
}

} // namespace

namespace CourseSource {

// The static list lives for the whole program, so the returned reference stays valid; lesson words
// must use one of these labels exactly, dot included.
const QStringList &partOfSpeechLabels()
{
    static const QStringList labels{
        QStringLiteral("n."),    QStringLiteral("v."),      QStringLiteral("adj."),  QStringLiteral("adv."),
        QStringLiteral("prep."), QStringLiteral("pron."),   QStringLiteral("conj."), QStringLiteral("art."),
        QStringLiteral("num."),  QStringLiteral("interj."), QStringLiteral("phr."),
    };
    return labels;
}

// Maps "hNN" to the chart entry at index NN−1: "h01" gives "i" and "h33" gives "h". "h00", "h34"
// and "h1" give an empty string, which callers treat as an unknown code.
QString chartSymbol(const QString &code)
{
    static const QStringList symbols{
        QStringLiteral("i"),     QStringLiteral("é"),    QStringLiteral("è"),     QStringLiteral("a"),
        QStringLiteral("ó"),     QStringLiteral("ò"),    QStringLiteral("u"),     QStringLiteral("p"),
        QStringLiteral("b"),     QStringLiteral("t"),    QStringLiteral("d"),     QStringLiteral("c(h)"),
        QStringLiteral("g(h)"),  QStringLiteral("q(u)"), QStringLiteral("m"),     QStringLiteral("n"),
        QStringLiteral("gn"),    QStringLiteral("l"),    QStringLiteral("gl(i)"), QStringLiteral("f"),
        QStringLiteral("v"),     QStringLiteral("s"),    QStringLiteral("ṡ"),     QStringLiteral("sc(i)"),
        QStringLiteral("sc(e)"), QStringLiteral("r"),    QStringLiteral("z"),     QStringLiteral("ż"),
        QStringLiteral("c(i)"),  QStringLiteral("c(e)"), QStringLiteral("g(i)"),  QStringLiteral("g(e)"),
        QStringLiteral("h"),
    };
    static const QRegularExpression pattern(QStringLiteral("^h(\\d\\d)$"));
    const QRegularExpressionMatch match = pattern.match(code);
    if (!match.hasMatch())
        return {};
    const int index = match.captured(1).toInt() - 1;
    return index >= 0 && index < symbols.size() ? symbols[index] : QString();
}

// A temporary Reader does the whole read. Errors are appended to the caller's list, which is not
// cleared first.
Course read(const QString &root, QList<SourceError> &errors)
{
    return Reader(root, errors).read();
}

} // namespace CourseSource
