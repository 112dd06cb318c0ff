#include "coursedata/textformat.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *input;
    const char *expected;
};

} // namespace

TEST(TextFormat, ZvStrFormatKeepsOnlyPunctuationBlanksAndDigits)
{
    const Case cases[] = {
        {"", ""},
        {"Ciao, come stai?", "****, **** ****?"},
        {"L’ho visto 2 volte!", "*’** ***** 2 *****!"},
        {"L'ho visto 2 volte!", "**** ***** 2 *****!"}, // the plain apostrophe is masked
        {"3.14-2,5", "3.14-2,5"},
        {"perché: sì; «no» \"sì\"", "******* *** **** ****"},
        {"Città\tnuova", "***********"},
        {"中文。", "***"},
        {"١٢ ١２", "** **"}, // only ASCII digits stay
        {"😀!", "**!"},       // one mask per UTF-16 code unit
        {"‘x’", "**’"},      // the left quotation mark is not the apostrophe
    };
    for (const Case &c : cases) {
        const QString input = QString::fromUtf8(c.input);
        const QString masked = ZvStrFormat(input);
        EXPECT_EQ(masked, QString::fromUtf8(c.expected)) << c.input;
        EXPECT_EQ(masked.size(), input.size()) << c.input;
    }
}

TEST(TextFormat, StrFormatRemovesParenthesisedNotes)
{
    const Case cases[] = {
        {"", ""},
        {"casa", "casa"},
        {"casa (f.)", "casa "},
        {"a ( b ) c", "a  c"},
        {"苹果（复数）", "苹果"},
        {"a（b)c", "ac"}, // full-width opening, ASCII closing
        {"a(b）c", "ac"}, // and the reverse
        {"a)b", "ab"},    // a lone closing parenthesis is dropped
        {"a）b）c", "abc"},
        {"a(b(c)d)e", "ade"},
        {"(x)y(z)", "y"},
        {"abc(def", "abc"}, // never closed: the rest goes
        {"uno (1) due (2) tre", "uno  due  tre"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Str_Format(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(TextFormat, AnswerMatchesAllowsNotesAndTheKeyboardApostrophe)
{
    const struct
    {
        const char *typed;
        const char *expected;
        bool right;
    } cases[] = {
        {"casa", "casa", true},
        {"  casa ", "casa", true},
        {"Casa", "casa", false}, // letter case counts
        {"case", "casa", false},
        {"casa", "casa (f.)", true},
        {"casa (f.)", "casa (f.)", true},
        {"casa (m.)", "casa (f.)", false},
        {"uovo", "uovo (m.; pl. le uova)", true},
        {"carta d'identità", "carta d’identità (f.; pl. le carte d’identità)", true},
        {"L'ho visto.", "L’ho visto.", true},
        {"L’ho visto.", "L’ho visto.", true},
        {"Lho visto.", "L’ho visto.", false},
        {"citta", "città", false}, // accents count
        {"", "casa", false},
        {"(f.)", "(f.)", true},
        {"", "(f.)", false},
        // A blank entry (an empty cell imported as a word) is passed with any answer.
        {"", "", true},
        {"casa", "  ", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(answerMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.expected)), c.right)
            << c.typed << " / " << c.expected;
}
