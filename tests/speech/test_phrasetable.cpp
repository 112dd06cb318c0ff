/*
 * Tests a table from Han-character phrases to pinyin readings, used to build speech input.
 * addReading pairs a text with its reading and learns each run of Han characters, but only when
 * the syllable count fits. It keeps the first reading learnt for a phrase. speechInput replaces
 * the longest known phrases with their pinyin and leaves every other character for the voice.
 */
#include "speech/phrasetable.h"

#include <gtest/gtest.h>

namespace {

TEST(PhraseTable, LearnsEachRunOfHanCharactersOfAFittingReading)
{
    PhraseTable table;
    table.addReading(QStringLiteral("银行；岸（河边）"), QStringLiteral("yin2 hang2 ; an4"));
    table.addReading(QStringLiteral("打112电话"), QStringLiteral("da3 yao1 yao1 er4 dian4 hua4"));
    table.addReading(QStringLiteral("T恤"), QStringLiteral("T xu4"));
    // 银行 is already known, so this second reading is ignored.
    table.addReading(QStringLiteral("银行"), QStringLiteral("yin2 xing2"));  // the first reading stays
    // Three characters against two syllables do not fit, so nothing is learnt from this pair.
    table.addReading(QStringLiteral("音乐会"), QStringLiteral("yin1 yue4")); // does not fit: nothing
    // Digits and Latin letters use up syllables but are not learnt, so 打112电话 yields only 打 and
    // 电话.
    const QHash<QString, QString> expected{
        {QStringLiteral("银行"), QStringLiteral("yin2 hang2")},
        {QStringLiteral("岸"), QStringLiteral("an4")},
        {QStringLiteral("打"), QStringLiteral("da3")},
        {QStringLiteral("电话"), QStringLiteral("dian4 hua4")},
        {QStringLiteral("恤"), QStringLiteral("xu4")},
    };
    EXPECT_EQ(table.phrases(), expected);
}

TEST(PhraseTable, ReadsTheLongestKnownPhraseFirstAndLeavesTheRestToTheVoice)
{
    PhraseTable table;
    table.add(QStringLiteral("银行"), QStringLiteral("yin2 hang2"));
    table.add(QStringLiteral("行"), QStringLiteral("xing2"));
    table.add(QStringLiteral("银行卡"), QStringLiteral("yin2 hang2 ka3"));
    table.add(QStringLiteral("音乐"), QStringLiteral("yin1 yue4"));
    table.add(QStringLiteral("乐"), QStringLiteral("le4"));
    // The longest match wins, so 银行卡 beats 银行, and 音乐 is read before 乐 could match. Pinyin is set
    // off from neighbouring unknown text by blanks. Bracketed notes vanish, so a text that is only
    // a note gives an empty string.
    const struct
    {
        const char *text;
        const char *input;
    } cases[] = {
        {"银行卡", "yin2 hang2 ka3"},
        {"银行", "yin2 hang2"},
        {"银行职员", "yin2 hang2 职员"},
        {"我去银行", "我去 yin2 hang2"},
        {"音乐很行", "yin1 yue4 很 xing2"},
        {"快乐", "快 le4"},
        {"银行（储蓄）；音乐", "yin2 hang2 ； yin1 yue4"}, // the note is not read
        {"你好", "你好"},
        {"(注)", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(table.speechInput(QString::fromUtf8(c.text)), QString::fromUtf8(c.input)) << c.text;
}

TEST(PhraseTable, AnEmptyTableLeavesEverythingToTheVoice)
{
    EXPECT_EQ(PhraseTable().speechInput(QStringLiteral("银行 12")), QStringLiteral("银行 12"));
}

} // namespace
