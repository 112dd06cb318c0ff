/*
 * Turns a numeric cell value and a spreadsheet number-format code into display text. number()
 * splits the code into ';' sections, picks the positive, negative or zero section, and sends it to
 * general formatting, the date and time formatter or the number formatter. Both formatters work
 * from tokenize(), which turns quotes, escapes, padding, fill characters and brackets into literal
 * and format tokens. builtinCode maps built-in format ids to codes, and isDateCode tells whether a
 * code's first section formats dates.
 */
#include "cellformat.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Excel keeps a format code to 255 characters and a number to 30 decimals; a longer code
// or more places come from a broken (or hostile) file and are not worth a cell's time.
constexpr int kMaxCodeChars = 255;
// Caps the decimal count passed to QString::number.
constexpr int kMaxDecimals = 30;

// Splits a format code into its sections at the ';' that are not quoted or escaped.
QStringList sections(const QString &code)
{
    // Always returns at least one part, even for an empty code, so callers may take first(); e.g.
    // 0;"a;b" splits into 0 and "a;b".
    QStringList parts;
    QString current;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // The quote itself stays in the section for tokenize to handle.
        if (c == u'"')
            quoted = !quoted;
        // The backslash is kept with its character so tokenize still sees the escape.
        if (!quoted && c == u'\\' && i + 1 < code.size()) {
            current += c;
            current += code.at(++i);
            continue;
        }
        if (!quoted && c == u';') {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// The parts of a section: literal text and format characters, with brackets removed
// except the elapsed-time ones.
struct Token
{
    bool literal;
    QString text;
};

QList<Token> tokenize(const QString &section)
{
    QList<Token> tokens;
    // Adjacent literals merge into one token.
    auto literal = [&tokens](const QString &s) {
        if (!tokens.isEmpty() && tokens.last().literal)
            tokens.last().text += s;
        else
            tokens.append({true, s});
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            // An unclosed quote makes the rest of the section literal and ends the scan.
            const int end = section.indexOf(u'"', i + 1);
            literal(section.mid(i + 1, end < 0 ? -1 : end - i - 1));
            if (end < 0)
                break;
            i = end;
        } else if (c == u'\\' && i + 1 < section.size()) {
            // A trailing backslash with nothing after it falls through to a format token.
            literal(QString(section.at(++i)));
        } else if (c == u'_' && i + 1 < section.size()) {
            // "_x" asks for the width of x; a single space stands in for it.
            literal(QStringLiteral(" ")); // room for a character
            ++i;
        } else if (c == u'*' && i + 1 < section.size()) {
            // "*x" repeats x to fill a cell; here the character is skipped and nothing is added.
            ++i; // fill character
        } else if (c == u'[') {
            const int end = section.indexOf(u']', i);
            const QString inner = end < 0 ? QString() : section.mid(i + 1, end - i - 1);
            // Kept only when the whole inner text repeats one of h, m or s, lower-cased, so [HH]
            // becomes [hh]; the emptiness test is needed because an empty left(1) is contained in
            // any string. Other brackets, such as colours or conditions, are dropped, and an
            // unclosed one drops the rest.
            if (QStringLiteral("hmsHMS").contains(inner.left(1)) && !inner.isEmpty() &&
                inner.count(inner.at(0)) == inner.size())
                tokens.append({false, u'[' + inner.toLower() + u']'});
            else if (inner.startsWith(u'$')) {
                // [$¥-804]: a currency symbol before the locale.
                const QString symbol = inner.mid(1).section(u'-', 0, 0);
                if (!symbol.isEmpty())
                    literal(symbol);
            }
            if (end < 0)
                break;
            i = end;
        } else {
            tokens.append({false, QString(c)});
        }
    }
    return tokens;
}

bool isDateSection(const QString &section)
{
    // Quoted or escaped letters are literal and never make a section a date one; an elapsed
    // bracket does.
    for (const Token &t : tokenize(section)) {
        if (t.literal)
            continue;
        const QChar c = t.text.at(0).toLower();
        if (c == u'y' || c == u'd' || c == u'h' || c == u's' || c == u'm' || c == u'[')
            return true;
    }
    return false;
}

QString pad(qint64 value, int width)
{
    // Pads with zeros to the width but never cuts, so pad(7, 2) is "07" and pad(123, 2) is "123".
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

QString formatDate(double serial, const QString &section, bool date1904)
{
    // Excel counts 1900-02-29, a day that never was; serials from 61 on are one day ahead.
    QDate base = date1904 ? QDate(1904, 1, 1) : (serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const double whole = std::floor(serial);
    // The fraction is rounded to whole seconds; a value that rounds to 86400 carries into the next
    // day at 00:00:00.
    qint64 seconds = qint64(std::llround((serial - whole) * 86400.0));
    qint64 days = qint64(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate date = base.addDays(days);
    const int hour = int(seconds / 3600);
    const int minute = int(seconds / 60 % 60);
    const int second = int(seconds % 60);
    // Day and month names are always English, whatever the system locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    const QList<Token> tokens = tokenize(section);
    bool twelveHour = false;
    // Join format characters into runs (yyyy, mm, …) and find AM/PM markers.
    struct Run
    {
        bool literal;
        QString text;
    };
    QList<Run> runs;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        if (t.literal) {
            // "上午/下午" in a format is written as a literal.
            if (t.text.contains(QStringLiteral("上午/下午"))) {
                twelveHour = true;
                // Splitting around the marker turns "上午/下午" alone into two empty parts and one
                // marker run.
                const QStringList parts = t.text.split(QStringLiteral("上午/下午"));
                for (int p = 0; p < parts.size(); ++p) {
                    if (p > 0)
                        runs.append({false, QStringLiteral("上午/下午")});
                    if (!parts.at(p).isEmpty())
                        runs.append({true, parts.at(p)});
                }
            } else {
                runs.append({true, t.text});
            }
            continue;
        }
        const QString c = t.text;
        if (c.startsWith(u'[')) {
            runs.append({false, c});
            continue;
        }
        // AM/PM and A/P.
        QString ahead;
        // AM/PM arrives as five one-character tokens, so up to five are joined to match it, and i
        // skips the extra ones.
        for (int j = i; j < tokens.size() && j < i + 5 && !tokens.at(j).literal; ++j)
            ahead += tokens.at(j).text;
        if (ahead.startsWith(QStringLiteral("AM/PM"), Qt::CaseInsensitive)) {
            runs.append({false, QStringLiteral("AM/PM")});
            twelveHour = true;
            i += 4;
            continue;
        }
        if (ahead.startsWith(QStringLiteral("A/P"), Qt::CaseInsensitive)) {
            runs.append({false, QStringLiteral("A/P")});
            twelveHour = true;
            i += 2;
            continue;
        }
        const QChar lower = c.at(0).toLower();
        // Repeats of one letter join into a run, case folded: yyyy is one run, and e counts as a
        // year letter.
        if (QStringLiteral("ymdhse").contains(lower)) {
            if (!runs.isEmpty() && !runs.last().literal && runs.last().text.at(0).toLower() == lower)
                runs.last().text += lower;
            else
                runs.append({false, QString(lower)});
        } else if (c == u'.' && i + 1 < tokens.size() && tokens.at(i + 1).text == u'0') {
            while (i + 1 < tokens.size() && tokens.at(i + 1).text == u'0')
                ++i; // fractions of a second are not shown
        } else {
            // Separators such as ':', '/', '-' and spaces are copied as they are.
            runs.append({true, c});
        }
    }

    QString out;
    for (int i = 0; i < runs.size(); ++i) {
        const Run &r = runs.at(i);
        if (r.literal) {
            out += r.text;
            continue;
        }
        const QString &f = r.text;
        const QChar k = f.at(0);
        if (f == QStringLiteral("[h]") || f == QStringLiteral("[hh]")) {
            // Elapsed hours include whole days, so serial 1.5 under [h] gives 36; the width is the
            // bracket's letter count.
            out += pad(days * 24 + hour, f.size() - 2);
        } else if (f.startsWith(QStringLiteral("[m"))) {
            out += pad((days * 24 + hour) * 60 + minute, f.size() - 2);
        } else if (f.startsWith(QStringLiteral("[s"))) {
            out += pad(((days * 24 + hour) * 60 + minute) * 60 + second, f.size() - 2);
        } else if (f == QStringLiteral("AM/PM")) {
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        } else if (f == QStringLiteral("A/P")) {
            out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
        } else if (f == QStringLiteral("上午/下午")) {
            out += hour < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
        } else if (k == u'y' || k == u'e') {
            // y and yy give the last two digits of the year; three or more y, or any run of e,
            // give the full year.
            out += f.size() <= 2 && k == u'y' ? pad(date.year() % 100, 2) : QString::number(date.year());
        } else if (k == u'd') {
            // d gives the day, dd the padded day, ddd the short English day name, dddd or more the
            // long one.
            if (f.size() == 1)
                out += QString::number(date.day());
            else if (f.size() == 2)
                out += pad(date.day(), 2);
            else
                out += english.dayName(date.dayOfWeek(),
                                       f.size() == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (k == u'h') {
            int h = hour;
            // On a twelve-hour clock hour 0 shows 12 and hour 13 shows 1.
            if (twelveHour) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += f.size() >= 2 ? pad(h, 2) : QString::number(h);
        } else if (k == u's') {
            out += f.size() >= 2 ? pad(second, 2) : QString::number(second);
        } else if (k == u'm') {
            // Minutes right after hours or right before seconds; months otherwise.
            auto neighbour = [&runs](int from, int step) -> QChar {
                for (int j = from + step; j >= 0 && j < runs.size(); j += step)
                    if (!runs.at(j).literal)
                        return runs.at(j).text.at(0).toLower();
                return {};
            };
            const QChar before = neighbour(i, -1);
            const QChar after = neighbour(i, 1);
            // Literals are skipped when looking for neighbours, so h:mm and mm:ss read minutes
            // while yyyy/m/d reads a month; three or more m are always a month.
            const bool minutes = f.size() <= 2 && (before == u'h' || before == u'[' || after == u's');
            if (minutes)
                out += f.size() == 2 ? pad(minute, 2) : QString::number(minute);
            else if (f.size() == 1)
                out += QString::number(date.month());
            else if (f.size() == 2)
                out += pad(date.month(), 2);
            else if (f.size() == 3)
                out += english.monthName(date.month(), QLocale::ShortFormat);
            else if (f.size() == 5)
                out += english.monthName(date.month(), QLocale::ShortFormat).left(1);
            else
                out += english.monthName(date.month(), QLocale::LongFormat);
        }
    }
    return out;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each group of three counted from the right: 1234567 becomes
        // 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

QString formatNumber(double value, const QString &section, bool negativeSection)
{
    const QList<Token> tokens = tokenize(section);
    // The pattern is the first run of placeholders; '.', ',' and E join only once it has begun,
    // and '+' or '-' only right after E. Everything after it, later placeholders included, is
    // suffix: (#,##0.00) gives prefix "(", pattern #,##0.00 and suffix ")".
    QString prefix, suffix, pattern;
    bool inPattern = false;
    bool patternDone = false;
    for (const Token &t : tokens) {
        const bool afterExponent = pattern.endsWith(u'E') || pattern.endsWith(u'e');
        const bool placeholder =
            !t.literal &&
            (t.text == u'0' || t.text == u'#' || t.text == u'?' ||
             (inPattern && (t.text == u'.' || t.text == u',' || t.text == u'E' || t.text == u'e')) ||
             (afterExponent && (t.text == u'+' || t.text == u'-')));
        if (placeholder && !patternDone) {
            inPattern = true;
            pattern += t.text;
        } else {
            if (inPattern)
                patternDone = true;
            (patternDone ? suffix : prefix) += t.text;
        }
    }
    const int percents = int(prefix.count(u'%') + suffix.count(u'%'));
    // The sign is added at the end, so only the magnitude is formatted; each % scales by 100, e.g.
    // 0.256 under 0.0% gives 25.6%.
    double v = std::fabs(value) * std::pow(100.0, percents);
    if (pattern.isEmpty()) {
        // A format of text alone ("TRUE";"TRUE";"FALSE", or words around nothing).
        return prefix + suffix;
    }
    QString number;
    const int exponent = int(pattern.indexOf(u'E', 0, Qt::CaseInsensitive));
    if (exponent >= 0) {
        const QString mantissa = pattern.left(exponent);
        const int dot = int(mantissa.indexOf(u'.'));
        // The mantissa's decimal count sets the digits of Qt's scientific form: 12345 under
        // 0.00E+00 gives 1.23E+04.
        const int decimals = std::min(kMaxDecimals, dot < 0 ? 0 : int(mantissa.size()) - dot - 1);
        number = QString::number(v, 'E', decimals);
    } else {
        const int dot = int(pattern.indexOf(u'.'));
        const QString integerPart = dot < 0 ? pattern : pattern.left(dot);
        const QString fraction = dot < 0 ? QString() : pattern.mid(dot + 1);
        const int decimals =
            std::min(kMaxDecimals, int(fraction.count(u'0') + fraction.count(u'#') + fraction.count(u'?')));
        // Commas after the last digit scale by a thousand each.
        int scale = 0;
        QString trimmed = integerPart;
        while (trimmed.endsWith(u',')) {
            trimmed.chop(1);
            ++scale;
        }
        v /= std::pow(1000.0, scale);
        number = QString::number(v, 'f', decimals);
        // Optional decimals (#) drop their trailing zeros.
        const int required = std::min(decimals, int(fraction.count(u'0')));
        if (decimals > required && number.contains(u'.')) {
            while (number.endsWith(u'0') && number.size() - number.indexOf(u'.') - 1 > required)
                number.chop(1);
            if (number.endsWith(u'.'))
                number.chop(1);
        }
        // Grouping applies only when a comma remains inside the integer pattern.
        if (trimmed.contains(u',')) {
            const int point = int(number.indexOf(u'.'));
            const QString whole = point < 0 ? number : number.left(point);
            number = groupThousands(whole) + (point < 0 ? QString() : number.mid(point));
        }
        // An integer pattern without 0 drops the leading zero: 0.5 under #.00 gives .50.
        if (!integerPart.contains(u'0') && number.startsWith(QStringLiteral("0.")))
            number.remove(0, 1);
    }
    // A chosen negative section carries its own sign marks, so no minus is added then; a result
    // with no non-zero digit gets none either, so -0.001 under 0.00 shows 0.00. The minus goes
    // before the prefix.
    const bool minus =
        value < 0 && !negativeSection && number.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (minus ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

} // namespace

namespace CellFormat {

QString builtinCode(int id)
{
    static const QHash<int, QString> codes{
        {0, QStringLiteral("General")},
        {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},
        {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("General")},
        {13, QStringLiteral("General")},
        {14, QStringLiteral("yyyy/m/d")},
        {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("yyyy/m/d h:mm")},
        {27, QStringLiteral("yyyy\"年\"m\"月\"")},
        {28, QStringLiteral("m\"月\"d\"日\"")},
        {29, QStringLiteral("m\"月\"d\"日\"")},
        {30, QStringLiteral("m-d-yy")},
        {31, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")},
        {32, QStringLiteral("h\"时\"mm\"分\"")},
        {33, QStringLiteral("h\"时\"mm\"分\"ss\"秒\"")},
        {34, QStringLiteral("\"上午/下午\"h\"时\"mm\"分\"")},
        {35, QStringLiteral("\"上午/下午\"h\"时\"mm\"分\"ss\"秒\"")},
        {36, QStringLiteral("yyyy\"年\"m\"月\"")},
        {37, QStringLiteral("#,##0 ;(#,##0)")},
        {38, QStringLiteral("#,##0 ;(#,##0)")},
        {39, QStringLiteral("#,##0.00;(#,##0.00)")},
        {40, QStringLiteral("#,##0.00;(#,##0.00)")},
        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mm:ss.0")},
        {48, QStringLiteral("##0.0E+0")},
        {49, QStringLiteral("@")},
        {50, QStringLiteral("yyyy\"年\"m\"月\"")},
        {51, QStringLiteral("m\"月\"d\"日\"")},
        {52, QStringLiteral("yyyy\"年\"m\"月\"")},
        {53, QStringLiteral("m\"月\"d\"日\"")},
        {54, QStringLiteral("m\"月\"d\"日\"")},
        {55, QStringLiteral("\"上午/下午\"h\"时\"mm\"分\"")},
        {56, QStringLiteral("\"上午/下午\"h\"时\"mm\"分\"ss\"秒\"")},
        {57, QStringLiteral("yyyy\"年\"m\"月\"")},
        {58, QStringLiteral("m\"月\"d\"日\"")},
    };
    // Ids missing from the table give an empty code.
    return codes.value(id);
}

bool isDateCode(const QString &code)
{
    // Empty, overlong and General codes are never dates; only the first section is examined.
    if (code.isEmpty() || code.size() > kMaxCodeChars ||
        code.startsWith(QStringLiteral("General"), Qt::CaseInsensitive))
        return false;
    return isDateSection(sections(code).first());
}

QString general(double value)
{
    // NaN and infinities show #NUM!.
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    // Whole numbers below 1e15 print as exact integers; other values get 15 significant digits, so
    // 0.1 + 0.2 shows 0.3.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

SheetCell number(double value, const QString &code, bool date1904)
{
    if (code.size() > kMaxCodeChars)
        return {SheetCell::Type::Number, general(value)};
    const QStringList parts = sections(code);
    QString section = parts.first();
    bool negativeSection = false;
    // A negative value takes a non-empty second section and zero a non-empty third; otherwise the
    // first is used and formatNumber adds the minus. For 0;(0), -5 shows (5).
    if (value < 0 && parts.size() > 1 && !parts.at(1).isEmpty()) {
        section = parts.at(1);
        negativeSection = true;
    } else if (value == 0 && parts.size() > 2 && !parts.at(2).isEmpty()) {
        section = parts.at(2);
    }
    const QString bare = section.trimmed();
    // Text (@), General and empty sections all fall back to general formatting.
    if (bare.isEmpty() || bare.startsWith(QStringLiteral("General"), Qt::CaseInsensitive) || bare == u'@')
        return {SheetCell::Type::Number, general(value)};
    // Negative or too-large serials leave the date formatter and are formatted as numbers with the
    // same section.
    if (isDateSection(section) && value >= 0 && value < 2958466) // up to 9999-12-31
        return {SheetCell::Type::Date, formatDate(value, section, date1904)};
    return {SheetCell::Type::Number, formatNumber(value, section, negativeSection)};
}

} // namespace CellFormat
