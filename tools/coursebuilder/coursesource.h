#pragma once

#include "coursedata/schema.h"

#include <QList>
#include <QString>
#include <QStringList>

// The course sources of course/ (see course/README.md), read and checked.

// Where an item was written, for messages in the compilers' "file:line: reason" form.
struct SourceLocation
{
    QString file;
    int line = 0;
};

struct SourceError
{
    SourceLocation at;
    QString reason;

    QString text() const;
};

struct WordItem
{
    QString word;     // as learnt, notes included: "casa (f.)"
    QString phonetic; // "/ˈkaːza/", or empty for the synthesizer's
    QString partOfSpeech;
    QString meaning;
    QString reading;          // the meaning in pinyin with tone numbers: "fang2 zi5 ; jia1"
    QString italianRecording; // absolute path of a real recording, or empty
    QString chineseRecording;
    SourceLocation at;
};

struct SentenceItem
{
    QString sentence;
    QString translation;
    QString reading; // of the translation
    QString italianRecording;
    QString chineseRecording;
    SourceLocation at;
};

struct CourseLesson
{
    QString name;
    QString file;
    QList<WordItem> words;
    QList<SentenceItem> sentences;
};

struct CourseUnit
{
    QString name;
    QList<CourseLesson> lessons;
};

struct CourseBook
{
    BookKind kind = BookKind::Word;
    QString name;
    QString dbFileName;
    SourceLocation dbFileNameAt; // the line of book.txt that names it
    QList<CourseUnit> units;
};

struct Letter
{
    QString letter;
    QString spoken;
    QString recording;
    SourceLocation at;
};

struct PhoneticSymbol
{
    QString code; // "h01"
    QString symbol;
    QString spoken;
    QString document; // absolute path, or empty
    QString recording;
    SourceLocation at;
};

struct SampleWord
{
    QString symbol;
    QString word;
    QString meaning;
    QString phonetic; // "/ˈviːno/", as in the word lists
    QString reading;  // of the meaning
    QString recording;
    SourceLocation at;
};

struct DocumentNode
{
    int key = 0;
    int parent = 0; // 0 at the top
    QString caption;
    QString document; // absolute path, or empty for a chapter that only groups others
    SourceLocation at;
};

struct Course
{
    QString root;
    QList<CourseBook> wordBooks;
    QList<CourseBook> sentenceBooks;
    QList<Letter> letters;
    QList<PhoneticSymbol> symbols;
    QList<SampleWord> samples;
    QList<DocumentNode> introduction;
    QList<DocumentNode> grammar;
    QString italianSample; // samples.txt
    QString chineseSample;
    QString chineseSampleReading;
    QStringList icons;    // kIcons entries: the source file, or empty for a drawn placeholder
    QStringList pictures; // kPictures entries, likewise
    QStringList warnings; // parts that are missing or left out; the build goes on

    static constexpr int kIcons = 15;
    static constexpr int kPictures = 25;
};

namespace CourseSource {

// The part-of-speech labels a word may carry.
const QStringList &partOfSpeechLabels();
// The symbols of the phonetic chart by code, "h01" → "i" … "h33" → "h".
QString chartSymbol(const QString &code);
// The learner's own books, which the course must not use.
inline const QString kUserWordBook = QStringLiteral("用户词库");
inline const QString kUserSentenceBook = QStringLiteral("用户句子");

// Reads and checks everything under root. Every problem found is added to errors; the
// course is only fit to build when errors stays empty. Missing optional parts (the voice
// folder, the documents, the pictures, the samples) give warnings in the course instead.
Course read(const QString &root, QList<SourceError> &errors);

} // namespace CourseSource
