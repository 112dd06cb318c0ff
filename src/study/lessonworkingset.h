#pragma once

#include "coursedata/database.h"
#include "coursedata/schema.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class FieldCodec;

// One word of a lesson working set, its text fields decoded. The recordings stay in the
// in-memory table and are read when a word is spoken. A sentence set keeps its sentence
// ("JuZi") in danCi and its translation ("JuYi") in ciYi; the other fields stay empty.
struct WordRecord
{
    qint64 id = 0;
    std::optional<QString> danCi; // null in the book stays null
    QString yinBiao;
    QString ciXing;
    std::optional<QString> ciYi;
    QString lesson;
    QString unit;
    QString book;
    QString gdFlag = QStringLiteral("0"); // "1": read aloud in follow-reading
};

enum class SoundKind
{
    Foreign = 0, // "Sound_Zv"
    Chinese = 1, // "Sound_Chi"
};

// "[n.] 房子", the meaning alone without a part of speech, "无" without a meaning. An
// empty part of speech counts as none: "[] 房子" helps nobody.
QString meaningText(const WordRecord &record);

// The study order of a lesson of `total` records: the 1-based row numbers, in source
// order, or shuffled by drawing. A draw is taken over the full total every time, not over
// what is left, and drawn again while it misses the shrinking list: the course has always
// made its random order this way. `draw(bound)` returns an integer in [0, bound).
QList<int> studyOrder(int total, bool random, const std::function<int(int bound)> &draw);
// The same with the random generator seeded from `seed`.
QList<int> studyOrder(int total, bool random, quint64 seed);

// A screen's private copy of its lesson: the in-memory table ("WordTemp" for word
// memorising) in study order with "DanCi" and "CiYi" decoded, a cursor on it, and the two
// queue operations of the test modes. The table is the one the unfinished-word store
// saves and restores; this object keeps the text fields of its rows beside it.
//
// User-interface thread only.
class LessonWorkingSet
{
public:
    // `script`: the screen's table script (Schema::wordTempScript() …), `table` its name;
    // `kind`: words from "TB_Word" or sentences from "TB_Sentence" (Schema::textTempScript()).
    LessonWorkingSet(Databases &databases, const FieldCodec *codec, QString table, QString script,
                     BookKind kind = BookKind::Word);

    const QString &table() const { return m_table; }

    // Rebuilds the set from "select * From TB_Word Where Lesson=:dept1" (or TB_Sentence) on `source`. On a
    // failing query (no book bound, no such table) the set is empty and the status says why.
    DbStatus load(const QString &sourceName, const QString &lesson, bool random, quint64 seed);
    // Reads the rows of the in-memory table as they are (after the unfinished-word store
    // copied its saved table there); total := the number of rows.
    DbStatus reload();
    // Forgets the rows (the module is going); the in-memory table stays for the store.
    void clear();

    // Records of the lesson when it was loaded or restored; it does not shrink.
    int total() const { return m_total; }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // 1-based, 0 when empty.
    int currentRow() const { return m_current + 1; }
    bool atFirst() const { return m_current <= 0; }
    bool atLast() const { return m_current >= rowCount() - 1; }
    const WordRecord *current() const;
    const WordRecord &at(int index) const { return m_rows.at(index); }
    const QList<WordRecord> &rows() const { return m_rows; }

    // Cursor moves; each returns whether the current row changed.
    bool first();
    bool next();
    bool prior();
    bool moveTo(int row); // 1-based

    // The test modes' queue: the current record goes to the end (keeping its fields, its
    // flag and its recordings), and the cursor to the first row.
    DbStatus requeueCurrent();
    // The current record leaves the set; the following row becomes current (after the last
    // row the preceding one).
    DbStatus removeCurrent();
    // Marks the current record as read aloud ("GD_Flag" "1") and stores it.
    DbStatus markCurrent();

    // A recording of the current record; empty when there is none.
    QByteArray recording(SoundKind kind) const;

    bool tableExists() const;

private:
    DbStatus readRows();
    QString textColumns() const;

    Databases &m_databases;
    const FieldCodec *m_codec;
    QString m_table;
    QString m_script;
    BookKind m_kind;
    QList<WordRecord> m_rows;
    int m_current = -1;
    int m_total = 0;
};
