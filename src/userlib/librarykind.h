#pragma once

#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"

#include <QString>

// What tells the learner's word library from the sentence library: its book name, its
// three tables in "User_Data", its two enciphered fields and the words of its messages.
// The table and field names are this program's own constants; nothing a learner types or a
// spreadsheet holds is ever put into SQL text.
struct LibraryKind
{
    BookKind kind;
    QString book;        // "用户词库" / "用户句子"
    QString unitTable;   // TB_cUnit / TB_jUnit
    QString lessonTable; // TB_cLesson / TB_jLesson
    QString itemTable;   // TB_Word / TB_Sentence
    Field textField;     // DanCi / JuZi
    Field meaningField;  // CiYi / JuYi
    QString textColumn;
    QString meaningColumn;
    bool hasPartOfSpeech; // CiXing, words only
    QString itemNoun;     // "单词" / "句子"
    QString libraryNoun;  // "单词库" / "句子库"

    static const LibraryKind &of(BookKind kind);

    bool isWords() const { return kind == BookKind::Word; }
};
