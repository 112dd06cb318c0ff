#pragma once

#include "coursedata/database.h"

#include <QString>

enum class BookKind
{
    Word,
    Sentence
};

// The tables of every database file and the in-memory work tables, written once in the
// engine words of the course's table scripts (AUTOINC, WideString(n), STRING(n), BLOB,
// CHAR(1), Memo); see enginesql.h for their SQLite meaning. The modules and the course
// builder both take their scripts from here. Text column sizes are the course's own and are
// not enforced by SQLite.
namespace Schema {

// A database file's kind, by what it holds.
enum class Store
{
    Menu,         // "Menu_Data": books, units and lessons of words and sentences
    WordBook,     // "Word_Data": TB_Word
    SentenceBook, // "Sentence_Data": TB_Sentence
    User,         // "User_Data": the learner's units, lessons, words and sentences
    ForeignVoice, // "Foreign_Voice": letters, phonetic symbols, sample words
    Grammar,      // "Grammar": two document trees and their documents
    Resource,     // "Resource_Data": game icons and pictures
    UnFinished,   // "UnFinishedDB": saved working sets of word memorising and review
    VoiceNames,   // "VoicesName": bound but never queried; no tables
};

// Stamped into a file made by create(), for whoever has to change these tables later.
// 2: the review log's index by mode.
constexpr int kVersion = 2;

// The "Create table" (and "Create index") statements of a file of that kind.
QString createScript(Store store);

// Creates the tables of the kind in the database bound to name (bind it with
// Databases::Open::CreateIfMissing for a new file), all or nothing.
DbStatus create(Databases &databases, const QString &name, Store store);

// In-memory work tables. Each script drops the table, creates it and selects it, one
// statement per line, exactly as the modules run them on "MEMORY".
//
// Word memorising, the games and (with table "WordMiniTemp") the mini word window;
// word matching also builds "SoundTemp" from it.
QString wordTempScript(const QString &table = QStringLiteral("WordTemp"));
// Word review's "WordTemp": part of speech, meaning and the names as 8-bit text.
QString wordReviewTempScript();
// Sentence reading.
QString textTempScript();
// Voice repeater and MP3 maker: word or sentence columns, by the book kind.
QString wordTextTempScript(BookKind kind);

// The unfinished-word store's tables are copies of the two "WordTemp" forms.
inline QString unfinishedWordTable(bool review)
{
    return review ? QStringLiteral("UnFinishedWord2") : QStringLiteral("UnFinishedWord1");
}

// A grammar or introduction document by its title, with the title bound to ":dept1"
// instead of quoted into the text (a title may hold an apostrophe). The table is
// "Introduction_Data" or "Tarnedo_Data".
QString documentByTitleSql(const QString &documentTable);

} // namespace Schema
