/*
 * Tests PinyinReading::check, which accepts a reading only when its tone-numbered syllables fit
 * the characters spoken aloud, and spokenText, which strips bracketed notes. A Check carries the
 * speech to send when it passes, or an error describing the mismatch.
 */
#include "speech/pinyinreading.h"

#include <gtest/gtest.h>

namespace {

// Each digit takes one syllable and Latin words carry over as written. Punctuation becomes its own
// blank-separated token, ü is written as v, and a character outside the basic plane counts once
// although it is two UTF-16 units.
TEST(PinyinReading, ReadingsThatFitTheirTextAreSpokenAsWritten)
{
    const struct
    {
        const char *text;
        const char *reading;
    } cases[] = {
        {"银行", "yin2 hang2"},
        {"房子；家（住所）", "fang2 zi5 ; jia1"}, // the note is not read
        {"家(note)", "jia1"},
        {"打112", "da3 yao1 yao1 er4"},
        {"T恤", "T xu4"},
        {"绿色", "lv4 se4"},
        {"你好！欢迎。", "ni3 hao3 ! huan1 ying2 ."},
        {"（注）", ""}, // nothing is read aloud
        {"𠮷", "ji2"},  // outside the basic plane
    };
    for (const auto &c : cases) {
        const PinyinReading::Check check =
            PinyinReading::check(QString::fromUtf8(c.text), QString::fromUtf8(c.reading));
        EXPECT_TRUE(check.ok()) << c.text << ": " << qPrintable(check.error);
        EXPECT_EQ(check.speech, QString::fromUtf8(c.reading)) << c.text;
    }
}

// Each reason only needs to appear within the error. Syllables must be lower case, separated by
// single blanks and end in a tone digit: yin6 is refused while zi5 passes, and tone marks such as
// yín are refused. A reading's Latin words must match the text's.
TEST(PinyinReading, StaleEmptyOrMalformedReadingsAreRefused)
{
    const struct
    {
        const char *text;
        const char *reading;
        const char *reason;
    } cases[] = {
        {"房子；家（住所）", "fang2 zi5 jia1 zhu4 suo3", "has 5 syllables for 3 characters of '房子；家'"},
        {"银行职员", "yin2 hang2", "has 2 syllables for 4 characters"},
        {"112", "yao1 yao1", "has 2 syllables for 3 characters"},
        {"银行", "", "empty reading for '银行'"},
        {"银行", "yin2  hang2", "single blanks"},
        {"银行", "yín háng", "'yín' is not pinyin with a tone digit"},
        {"绿色", "lü4 se4", "'lü4' is not pinyin"},
        {"银行", "yin6 hang2", "'yin6' is not pinyin"},
        {"银行", "Yin2 hang2", "'Yin2' is not pinyin"},
        {"银行", "yin2 hang", "'hang' has no tone digit"},
        {"T恤", "xu4", "its Latin words () differ from those of the text (T)"},
        {"银行", "yin2，hang2", "is not pinyin"},
    };
    for (const auto &c : cases) {
        const PinyinReading::Check check =
            PinyinReading::check(QString::fromUtf8(c.text), QString::fromUtf8(c.reading));
        EXPECT_FALSE(check.ok()) << c.text << " / " << c.reading;
        EXPECT_TRUE(check.error.contains(QString::fromUtf8(c.reason)))
            << c.text << " / " << c.reading << ": " << qPrintable(check.error);
    }
}

// A nested note is dropped as a whole and a stray closing bracket is removed. Full-width and ASCII
// brackets both count.
TEST(PinyinReading, SpokenTextLeavesOutEveryBracketedNote)
{
    EXPECT_EQ(PinyinReading::spokenText(QStringLiteral("家（住所）；房子(casa)")),
              QStringLiteral("家；房子"));
    EXPECT_EQ(PinyinReading::spokenText(QStringLiteral("（外（内）层）字")), QStringLiteral("字"));
    EXPECT_EQ(PinyinReading::spokenText(QStringLiteral("字）")), QStringLiteral("字"));
}

} // namespace
