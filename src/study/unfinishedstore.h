#pragma once

#include "coursedata/database.h"

#include <QList>
#include <QString>

#include <optional>

class FieldCodec;
class IniFile;
class Messenger;

// Unfinished word lessons: when a word screen is left in the middle of a test mode, its
// working set is copied to a table of "data\TempDB.dat" ("UnFinishedDB") and a few keys
// of the screen's section say where the learner was; the next load of that mode offers to
// continue. Word memorising keeps "UnFinishedWord1" in "WordSteno", word review
// "UnFinishedWord2" in "WordReview" together with the queue file "data\WZStrList.dat" of
// its listen-and-choose mode.
//
// The screens decide what to store from the page they show; this class writes the keys,
// moves the table and asks the questions. User-interface thread only.
class UnfinishedStore
{
public:
    enum class Screen
    {
        WordMemorising,
        WordReview,
    };
    enum class Question
    {
        None,
        A, // "上次未学完，是否要接着继续学完吗？"
        B, // "上次有 R 个单词未学完，是否要继续学完吗？"
    };

    // `databases` may be null (no store: keys only).
    UnfinishedStore(Databases *databases, IniFile &settings, Screen screen);

    QString section() const;
    QString diskTable() const;

    // "FinishProgress": 0 nothing stored, 1 a lesson is stored, 2 the lesson is finished.
    int finishProgress() const;
    // "UnfinishedWZ": the mode button to press when the screen starts.
    int unfinishedMode() const;
    // "ResidualRecordCount".
    int residualCount() const;
    // "RecordWZ" (word memorising): the row reached in follow-reading.
    int recordRow() const;

    // Leaving a test mode with an empty working set: the next start opens `nextMode`.
    void leaveEmpty(int nextMode);
    // Leaving a test mode with words left: the table (and word review's `queue`) are saved
    // first, and only then do the keys say that a lesson is stored. `residual`: the words
    // still to do (not written when absent); `row`: word memorising's follow-reading row.
    // False when the words could not be saved: then nothing is offered at the next start.
    bool leaveUnfinished(int mode, std::optional<int> residual, std::optional<int> row,
                         const QString &memoryTable = QStringLiteral("WordTemp"),
                         const std::optional<QList<int>> &queue = std::nullopt);
    // The text shown when leaveUnfinished() failed.
    static QString notSavedText();

    // The question the load of a mode asks, from "FinishProgress" and "ResidualRecordCount".
    // Word memorising: mode 2 asks A; mode 3 asks B above 4 words; mode 4 asks B.
    // Word review: modes 1 and 3 ask B; mode 2 asks B above 4 words.
    Question questionFor(int mode) const;
    static QString questionText(Question question, int residual);
    // Shows the question as a Yes/No box titled "提示".
    bool ask(Messenger &messenger, Question question) const;

    // The keys after the question, whatever the answer: nothing is stored any more.
    // `clearRow`: also "RecordWZ" := 0.
    void reset(bool clearRow);
    // Copies the saved table into "MEMORY" as `memoryTable`. False when there is no saved
    // table to copy (the caller then loads the lesson afresh).
    bool restore(const QString &memoryTable = QStringLiteral("WordTemp"));
    // Whether `lesson` of the word book bound to `source` still holds every saved word as it
    // was saved. A learner's own lesson may have been edited or emptied since: the saved copy
    // would bring back words that are gone or changed, and could not be finished with them.
    // `codec` deciphers the book's texts, which the saved copy holds deciphered.
    bool fitsLesson(const QString &source, const QString &lesson, const FieldCodec *codec) const;

    // Word review's queue of row numbers, head first, one per line; the file is replaced
    // whole, never rewritten in place.
    bool writeQueue(const QList<int> &rows) const;
    std::optional<QList<int>> readQueue() const;
    static QString queueFile();

private:
    bool saveTable(const QString &memoryTable);
    bool ensureDiskFile();

    Databases *m_databases;
    IniFile &m_settings;
    Screen m_screen;
};
