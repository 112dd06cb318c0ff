/*
 * Text helpers for the study modules: one masks a foreign text for dictation, one strips notes in
 * parentheses, and answerMatches uses nothingToType and Str_Format to accept a typed answer. An
 * answer passes if it equals the trimmed expected text, or that text without its notes. Both
 * comparisons treat the typographic apostrophe as the keyboard one.
 */
#include "textformat.h"

QString ZvStrFormat(const QString &text)
{
    // Starting from an all-asterisk copy of equal length keeps the code-unit count, and only kept
    // characters are written back, so a surrogate pair becomes two asterisks.
    QString masked(text.size(), u'*');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u' ':
        case u'.':
        case u',':
        case u'\u2019':
        case u'?':
        case u'!':
        case u'-':
            masked[i] = c;
            break;
        default:
            // Only the ASCII digits: QChar::isDigit() would let Arabic-Indic and full-width
            // digits through as well.
            if (c >= u'0' && c <= u'9')
                masked[i] = c;
        }
    }
    return masked;
}

QString Str_Format(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // A flag, not a depth: "a (b (c) d) e" gives "a  d e", since the first ")" ends the note; an
    // unclosed "(" drops the rest of the text.
    bool inside = false;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'(':
        case u'\uFF08':
            inside = true;
            break;
        case u')':
        case u'\uFF09':
            inside = false;
            break;
        default:
            if (!inside)
                result += c;
        }
    }
    return result;
}

bool nothingToType(const QString &expected)
{
    return expected.trimmed().isEmpty();
}

bool answerMatches(const QString &typed, const QString &expected)
{
    if (nothingToType(expected))
        return true;
    const auto apostrophes = [](QString s) { return s.replace(QChar(0x2019), QChar(u'\'')); };
    const QString answer = apostrophes(typed.trimmed());
    if (answer.isEmpty())
        return false;
    const QString full = apostrophes(expected.trimmed());
    if (answer == full)
        return true;
    // Without its notes; blanks left where a note stood are folded.
    const QString bare = apostrophes(Str_Format(expected)).simplified();
    // An expected text that is only a note, such as "(f.)", leaves bare empty, so there only the
    // full text can match.
    return !bare.isEmpty() && answer == bare;
}
