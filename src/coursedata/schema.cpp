/*
 * Builds every table definition as text in the course's engine dialect. createScript() picks the
 * tables of a database kind, and create() runs them inside one savepoint together with the version
 * stamp. The work-table scripts drop, create and select a table. Shared field lists keep the word,
 * sentence, unit and lesson tables of the different stores alike.
 */
#include "schema.h"

#include "coursedata/enginesql.h"
#include "coursedata/reviewschema.h"

#include <QStringList>

namespace {

QStringList wordColumns(bool review)
{
    // Word review keeps part of speech, meaning and the names as 8-bit text.
    const QString narrow = review ? QStringLiteral("STRING") : QStringLiteral("WideString");
    // Every line but the last ends with a comma, because createTable() only joins the lines with
    // newlines.
    return {
        QStringLiteral("  ID AUTOINC,"),
        QStringLiteral("  DanCi WideString(200),"),
        QStringLiteral("  YinBiao WideString(200),"),
        QStringLiteral("  CiXing ") + narrow + QStringLiteral("(10),"),
        QStringLiteral("  CiYi ") + narrow + QStringLiteral("(200),"),
        QStringLiteral("  Sound_Zv BLOB,"),
        QStringLiteral("  Sound_Chi BLOB,"),
        QStringLiteral("  Lesson ") + narrow + QStringLiteral("(50),"),
        QStringLiteral("  Unit ") + narrow + QStringLiteral("(50),"),
        QStringLiteral("  Book ") + narrow + QStringLiteral("(50),"),
        QStringLiteral("  GD_Flag CHAR(1)"),
    };
}

QString createTable(const QString &table, const QStringList &columns)
{
    // For example, table "T" with lines "  a X," and "  b Y" gives "Create table T(\n  a X,\n  b
    // Y\n  );\n".
    return QStringLiteral("Create table ") + table + QStringLiteral("(\n") + columns.join(u'\n') +
           QStringLiteral("\n  );\n");
}

QString workTableScript(const QString &table, const QStringList &columns)
{
    // The result ends with the select and no newline or further statement after it.
    return QStringLiteral("Drop table ") + table + QStringLiteral(";\n") + createTable(table, columns) +
           QStringLiteral("select * from ") + table + u';';
}

// Persistent tables in one line each: "Name(col type, col type, …)".
QString tables(const QStringList &definitions)
{
    // For example, {"A(x)", "B(y)"} gives "Create table A(x);\nCreate table B(y);\n".
    QString script;
    for (const QString &definition : definitions)
        script += QStringLiteral("Create table ") + definition + QStringLiteral(";\n");
    return script;
}

QString lessonIndex(const QString &table)
{
    // Lessons are loaded by "Where Lesson=:dept1"; without an index every row's recordings
    // would be paged through to reach the Lesson column behind them.
    return QStringLiteral("Create index ") + table + QStringLiteral("_Lesson on ") + table +
           QStringLiteral("(Lesson);\n");
}

// No ID column here: the course's TB_Word has none, and only the user store puts "ID AUTOINC, "
// before these fields. DanCi and CiYi are Memo here but WideString in the work tables.
const QString kWordFields =
    QStringLiteral("DanCi Memo, YinBiao WideString(200), CiXing WideString(10), CiYi Memo, "
                   "Sound_Zv BLOB, Sound_Chi BLOB, Lesson WideString(100), "
                   "Unit WideString(50), Book WideString(50)");
// Sentence rows carry no Unit or Book; only the user store adds them.
const QString kSentenceFields =
    QStringLiteral("JuZi Memo, JuYi Memo, Sound_Zv BLOB, Sound_Chi BLOB, Lesson WideString(100)");
// The book, unit and lesson field lists are shared by both table prefixes of the menu store and by
// the user store's unit and lesson tables.
const QString kBookFields = QStringLiteral("ID AUTOINC, Book WideString(50), DBFileName STRING(100)");
const QString kUnitFields = QStringLiteral("ID AUTOINC, Book WideString(50), Unit WideString(50)");
const QString kLessonFields =
    QStringLiteral("ID AUTOINC, Book WideString(50), Unit WideString(50), Lesson WideString(100)");

} // namespace

namespace Schema {

QString createScript(Store store)
{
    switch (store) {
    case Store::Menu:
        return tables({
            QStringLiteral("TB_cBook(") + kBookFields + u')',
            QStringLiteral("TB_cUnit(") + kUnitFields + u')',
            QStringLiteral("TB_cLesson(") + kLessonFields + u')',
            QStringLiteral("TB_jBook(") + kBookFields + u')',
            QStringLiteral("TB_jUnit(") + kUnitFields + u')',
            QStringLiteral("TB_jLesson(") + kLessonFields + u')',
            // The course's reviewed Chinese readings by phrase, for what the learner adds.
            QStringLiteral("TB_Reading(Phrase WideString(100), Reading WideString(400))"),
        });
    case Store::WordBook:
        return tables({QStringLiteral("TB_Word(") + kWordFields + u')'}) +
               lessonIndex(QStringLiteral("TB_Word"));
    case Store::SentenceBook:
        return tables({QStringLiteral("TB_Sentence(") + kSentenceFields + u')'}) +
               lessonIndex(QStringLiteral("TB_Sentence"));
    case Store::User:
        // The user store has unit and lesson tables but no book tables. Its review tables use "if
        // not exists", unlike the tables before them.
        return tables({
                   QStringLiteral("TB_cUnit(") + kUnitFields + u')',
                   QStringLiteral("TB_cLesson(") + kLessonFields + u')',
                   QStringLiteral("TB_jUnit(") + kUnitFields + u')',
                   QStringLiteral("TB_jLesson(") + kLessonFields + u')',
                   QStringLiteral("TB_Word(ID AUTOINC, ") + kWordFields + u')',
                   QStringLiteral("TB_Sentence(ID AUTOINC, ") + kSentenceFields +
                       QStringLiteral(", Unit WideString(50), Book WideString(50))"),
               }) +
               lessonIndex(QStringLiteral("TB_Word")) + lessonIndex(QStringLiteral("TB_Sentence")) +
               reviewScript();
    case Store::ForeignVoice:
        return tables({
            QStringLiteral("ItalianLetter(Letter WideString(10), Sound BLOB)"),
            QStringLiteral("Phonetic(SelectName WideString(50), Formula BLOB, Sound BLOB)"),
            QStringLiteral(
                "WordSample(Phonetic WideString(50), Word WideString(100), Chinese WideString(200), "
                "Sound BLOB)"),
        });
    case Store::Grammar:
        return tables({
            QStringLiteral("Introduction_TV(Key Integer, Parent Integer, List WideString(200))"),
            QStringLiteral("Introduction_Data(Title WideString(200), Data BLOB)"),
            QStringLiteral("Quelvar_TV(Key Integer, Parent Integer, List WideString(200))"),
            QStringLiteral("Tarnedo_Data(Title WideString(200), Data BLOB)"),
        });
    case Store::Resource:
        return tables({QStringLiteral("ICO(ICO BLOB)"), QStringLiteral("PIC(PIC BLOB)")});
    case Store::UnFinished:
        // The unfinished store gets both word column forms under the two names from
        // unfinishedWordTable(), made once with no drop or select.
        return createTable(unfinishedWordTable(false), wordColumns(false)) +
               createTable(unfinishedWordTable(true), wordColumns(true));
    case Store::VoiceNames:
        // With no script, create() still opens the savepoint and stamps the version.
        return {};
    }
    // Reached only by a value that no case names.
    return {};
}

DbStatus create(Databases &databases, const QString &name, Store store)
{
    // The user_version stamp is set inside the same savepoint, so it is written only when every
    // table was made.
    DbStatus status = databases.exec(name, QStringLiteral("SAVEPOINT zv_schema"));
    if (!status.ok())
        return status;
    const QString script = createScript(store);
    if (!script.isEmpty())
        status = databases.exec(name, script);
    if (status.ok())
        status = databases.exec(name, QStringLiteral("PRAGMA user_version = ") + QString::number(kVersion));
    if (status.ok())
        return databases.exec(name, QStringLiteral("RELEASE zv_schema"));
    // Rolling back to the savepoint undoes whatever part of the script ran. RELEASE then closes
    // it. The status of the first failing step is returned.
    databases.exec(name, QStringLiteral("ROLLBACK TO zv_schema; RELEASE zv_schema"));
    return status;
}

QString reviewScript()
{
    // An item is its book's file name and its foreign text, so that a rebuilt course (new row
    // numbers) still finds the learner's history. Times are seconds since the epoch.
    return QStringLiteral(
        "Create table if not exists ReviewLog(ID AUTOINC, Book WideString(100), Item Memo, "
        "ReviewTime Integer, Grade Integer, Mode Integer, AnswerMs Integer);\n"
        "Create index if not exists ReviewLog_Item on ReviewLog(Book, Item);\n"
        "Create index if not exists ReviewLog_Time on ReviewLog(ReviewTime);\n"
        // The few sentence answers among many, without reading the whole log.
        "Create index if not exists ReviewLog_Mode on ReviewLog(Mode, Book, Item);\n"
        "Create table if not exists ReviewItem(Book WideString(100), Item Memo, Meaning Memo, "
        "State Integer, Step Integer, Stability Real, Difficulty Real, LastReview Integer, "
        "Due Integer, Reps Integer, Lapses Integer, PRIMARY KEY (Book, Item));\n"
        "Create index if not exists ReviewItem_Due on ReviewItem(Due);\n"
        "Create table if not exists ReviewModel(ID Integer PRIMARY KEY, Parameters Memo, "
        "FittedAt Integer, Reviews Integer, LossBefore Real, LossAfter Real);\n"
        "Create table if not exists StudyTime(Day STRING(10) PRIMARY KEY, Seconds Integer);\n");
}

QString wordTempScript(const QString &table)
{
    // The same columns as the unfinished store's "UnFinishedWord1".
    return workTableScript(table, wordColumns(false));
}

QString wordReviewTempScript()
{
    // Always the table "WordTemp", with the columns of "UnFinishedWord2".
    return workTableScript(QStringLiteral("WordTemp"), wordColumns(true));
}

QString textTempScript()
{
    // The sentence columns plus SoundCode and the source Book, the last with no trailing comma.
    return workTableScript(QStringLiteral("TextTemp"), {
                                                           QStringLiteral("  ID AUTOINC,"),
                                                           QStringLiteral("  JuZi WideString(800),"),
                                                           QStringLiteral("  JuYi WideString(800),"),
                                                           QStringLiteral("  Sound_Zv BLOB,"),
                                                           QStringLiteral("  Sound_Chi BLOB,"),
                                                           QStringLiteral("  Lesson WideString(50),"),
                                                           QStringLiteral("  SoundCode STRING(50),"),
                                                           // The book a row of "今日复习" comes from.
                                                           QStringLiteral("  Book WideString(50)"),
                                                       });
}

QString wordTextTempScript(BookKind kind)
{
    // ID comes first, then the word or sentence columns, then the shared columns, the last without
    // a comma. Here Lesson is STRING(50) for both kinds.
    QStringList columns{QStringLiteral("  ID AUTOINC,")};
    if (kind == BookKind::Word)
        columns << QStringLiteral("  DanCi WideString(200),") << QStringLiteral("  YinBiao WideString(200),")
                << QStringLiteral("  CiXing WideString(10),") << QStringLiteral("  CiYi WideString(200),");
    else
        columns << QStringLiteral("  JuZi WideString(800),") << QStringLiteral("  JuYi WideString(800),");
    columns << QStringLiteral("  Sound_Zv BLOB,") << QStringLiteral("  Sound_Chi BLOB,")
            << QStringLiteral("  Lesson STRING(50),") << QStringLiteral("  SoundCode STRING(50)");
    return workTableScript(QStringLiteral("WordTextTemp"), columns);
}

QString documentByTitleSql(const QString &documentTable)
{
    // Only the table name is put into the text, quoted by EngineSql::quoteIdentifier(). The title
    // always goes through the bound ":dept1".
    return QStringLiteral("Select * From ") + EngineSql::quoteIdentifier(documentTable) +
           QStringLiteral(" Where Title=:dept1");
}

} // namespace Schema
