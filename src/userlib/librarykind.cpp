/*
 * Builds the two fixed descriptions, one for words and one for sentences, once each as
 * function-local statics, and returns references to them. Callers may keep the reference because
 * both objects live until the program exits.
 */
#include "librarykind.h"

#include "coursedata/lessonmenu.h"

const LibraryKind &LibraryKind::of(BookKind kind)
{
    // The values follow the struct's field order: book, unit, lesson and item tables, the two
    // enciphered fields and their column names, whether CiXing exists, then the two nouns.
    static const LibraryKind words{BookKind::Word,
                                   UserBooks::words(),
                                   QStringLiteral("TB_cUnit"),
                                   QStringLiteral("TB_cLesson"),
                                   QStringLiteral("TB_Word"),
                                   Field::DanCi,
                                   Field::CiYi,
                                   QStringLiteral("DanCi"),
                                   QStringLiteral("CiYi"),
                                   true,
                                   QStringLiteral("单词"),
                                   QStringLiteral("单词库")};
    static const LibraryKind sentences{BookKind::Sentence,
                                       UserBooks::sentences(),
                                       QStringLiteral("TB_jUnit"),
                                       QStringLiteral("TB_jLesson"),
                                       QStringLiteral("TB_Sentence"),
                                       Field::JuZi,
                                       Field::JuYi,
                                       QStringLiteral("JuZi"),
                                       QStringLiteral("JuYi"),
                                       false,
                                       QStringLiteral("句子"),
                                       QStringLiteral("句子库")};
    // Any kind other than Word gets the sentence description.
    return kind == BookKind::Word ? words : sentences;
}
