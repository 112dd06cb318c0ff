/*
 * Rewrites, checks and renames SQL text without parsing it fully. The text is first cut into
 * tokens by SQLite's lexical rules; each token is a kind plus a half-open range of offsets into
 * the unchanged input. The tokens are then split at ';' tokens into Statements. A Statement looks
 * only at its own token range and records Edits, each a range of the original text plus its
 * replacement. toSqlite applies the Edits at the end, last one first. isBlank and
 * renameCreateTable use the same tokenizer, so a semicolon or name inside a string, a quoted name
 * or a comment is never mistaken for structure.
 */
#include "enginesql.h"

#include <QList>

#include <algorithm>

namespace {

// Word covers keywords, unquoted names and numbers alike (the "200" of "WideString(200)" is a
// Word). Quoted is a "…", `…` or […] name, String a '…' literal, Parameter a ":name"-style
// placeholder, and Punct any other single character.
enum class Kind
{
    Word,
    Quoted,
    String,
    Parameter,
    Punct
};

// Offsets only, [begin, end) into the scanned text; the text itself is not copied, so tokens are
// only valid against the string they were made from.
struct Token
{
    Kind kind;
    qsizetype begin;
    qsizetype end;
};

// Any code unit from 0x80 up counts, so a Chinese table or column name reads as a single Word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// SQLite's lexical rules, as far as they matter for finding words, brackets and statement
// ends: white space and comments are dropped, quoted texts are kept whole.
QList<Token> tokenize(QStringView s)
{
    QList<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Returns the offset just past the closing character. For 'it''s' the first inner ' is
    // followed by another ', so both are skipped and the literal ends at the last '. Inside [...]
    // a doubled ] is not an escape, so the first ] closes.
    auto closeQuote = [&](qsizetype from, QChar close) {
        qsizetype j = from + 1;
        while (j < n) {
            if (s[j] == close) {
                // a doubled quote stands for itself ('' and "" and ``), not for ]]
                if (close != u']' && j + 1 < n && s[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n; // unterminated: the engine will complain
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            // An unclosed block comment swallows the rest of the text.
            const qsizetype close = s.indexOf(u"*/", i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == u'\'') {
            const qsizetype e = closeQuote(i, u'\'');
            tokens.append({Kind::String, i, e});
            i = e;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const qsizetype e = closeQuote(i, c == u'[' ? QChar(u']') : c);
            tokens.append({Kind::Quoted, i, e});
            i = e;
        } else if ((c == u':' || c == u'@' || c == u'$' || c == u'?') && i + 1 < n && isWordChar(s[i + 1])) {
            qsizetype e = i + 1;
            while (e < n && isWordChar(s[e]))
                ++e;
            tokens.append({Kind::Parameter, i, e});
            i = e;
        } else if (isWordChar(c)) {
            qsizetype e = i + 1;
            while (e < n && isWordChar(s[e]))
                ++e;
            tokens.append({Kind::Word, i, e});
            i = e;
        } else {
            // Brackets, dots, commas and ';' each become their own one-character token, which is
            // what isPunct looks for.
            tokens.append({Kind::Punct, i, i + 1});
            ++i;
        }
    }
    return tokens;
}

// Replaces [begin, end) of the original text with `text`; begin == end is a pure insertion, as
// used for " IF EXISTS".
struct Edit
{
    qsizetype begin;
    qsizetype end;
    QString text;
};

struct TypeWord
{
    const char16_t *engine;
    const char16_t *sqlite;
};

// Matched case-insensitively against a whole Word token, so "STRING" never matches inside
// "WideString" and the order of entries does not matter.
constexpr TypeWord kTypeWords[] = {
    {u"AUTOINC", u"INTEGER PRIMARY KEY AUTOINCREMENT"},
    {u"WIDESTRING", u"TEXT"},
    {u"STRING", u"TEXT"},
    {u"CHAR", u"TEXT"},
    {u"MEMO", u"TEXT"},
    {u"WIDEMEMO", u"TEXT"},
    {u"GRAPHIC", u"BLOB"},
};

// Views one statement's tokens, [m_first, m_last) of the shared list. It holds a reference to the
// token list and a view of the text, so it must not outlive either; forEachStatement only builds
// temporaries.
class Statement
{
public:
    Statement(QStringView sql, const QList<Token> &tokens, qsizetype first, qsizetype last)
        : m_sql(sql)
        , m_tokens(tokens)
        , m_first(first)
        , m_last(last)
    {
    }

    qsizetype size() const { return m_last - m_first; }
    const Token &at(qsizetype i) const { return m_tokens[m_first + i]; }
    QStringView textOf(qsizetype i) const { return m_sql.mid(at(i).begin, at(i).end - at(i).begin); }
    // The index is range-checked here, so the lookaheads below (i + 1, i + 2) past the statement's
    // end simply read as false.
    bool isWord(qsizetype i, QStringView word) const
    {
        return i < size() && at(i).kind == Kind::Word && textOf(i).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isPunct(qsizetype i, char16_t c) const
    {
        return i < size() && at(i).kind == Kind::Punct && m_sql[at(i).begin] == QChar(c);
    }
    bool isName(qsizetype i) const
    {
        return i < size() && (at(i).kind == Kind::Word || at(i).kind == Kind::Quoted);
    }

    // Index after "name" or "schema.name" starting at i.
    qsizetype skipQualifiedName(qsizetype i) const
    {
        if (!isName(i))
            return -1;
        if (isPunct(i + 1, u'.') && isName(i + 2))
            return i + 3;
        return i + 1;
    }

    // If token i is an engine type word, replaces it (and a size in brackets after it).
    // Returns the index after what was looked at.
    qsizetype translateType(qsizetype i, QList<Edit> &edits) const
    {
        // Returns i itself, not i + 1, so a ',' or ')' standing where a type would be is still
        // seen by translateCreate's loop.
        if (i >= size() || at(i).kind != Kind::Word)
            return i;
        const QStringView word = textOf(i);
        for (const TypeWord &t : kTypeWords) {
            if (word.compare(QStringView(t.engine), Qt::CaseInsensitive) != 0)
                continue;
            // The size is taken in only when a ')' closes it before another '('. "DanCi
            // WideString(200)" then becomes "DanCi TEXT", and "WideString(" with nothing after it
            // replaces just the word. The returned index lies past the ')'.
            qsizetype end = i;
            if (isPunct(i + 1, u'(')) {
                qsizetype j = i + 2;
                while (j < size() && !isPunct(j, u')') && !isPunct(j, u'('))
                    ++j;
                if (isPunct(j, u')'))
                    end = j;
            }
            edits.append({at(i).begin, at(end).end, QString::fromUtf16(t.sqlite)});
            return end + 1;
        }
        // A type word that is not in the table, such as INTEGER, is left alone and skipped.
        return i + 1;
    }

    void translate(QList<Edit> &edits) const
    {
        // CREATE INDEX or CREATE VIEW also enter translateCreate, but columnListStart rejects them
        // there. "DROP TABLE T" gets " IF EXISTS" inserted right after TABLE.
        if (isWord(0, u"CREATE"))
            translateCreate(edits);
        else if (isWord(0, u"ALTER") && isWord(1, u"TABLE"))
            translateAlter(edits);
        else if (isWord(0, u"DROP") && isWord(1, u"TABLE") && !isWord(2, u"IF"))
            edits.append({at(1).end, at(1).end, QStringLiteral(" IF EXISTS")});
    }

    // Index of the "(" that opens the column list of CREATE TABLE, or -1.
    qsizetype columnListStart() const
    {
        // Follows CREATE [TEMP|TEMPORARY] TABLE [IF NOT EXISTS] name. "CREATE TABLE T AS SELECT …"
        // has no '(' after the name and gives -1, so nothing in it is rewritten.
        qsizetype i = 1;
        if (isWord(i, u"TEMP") || isWord(i, u"TEMPORARY"))
            ++i;
        if (!isWord(i, u"TABLE"))
            return -1;
        ++i;
        if (isWord(i, u"IF") && isWord(i + 1, u"NOT") && isWord(i + 2, u"EXISTS"))
            i += 3;
        i = skipQualifiedName(i);
        return i > 0 && isPunct(i, u'(') ? i : -1;
    }

    // Index of the table name in CREATE TABLE, or -1.
    qsizetype tableNameIndex() const
    {
        // Walks the same grammar as columnListStart but stops at the name. It checks CREATE itself
        // because renameCreateTable calls it without going through translate().
        qsizetype i = 1;
        if (isWord(i, u"TEMP") || isWord(i, u"TEMPORARY"))
            ++i;
        if (!isWord(0, u"CREATE") || !isWord(i, u"TABLE"))
            return -1;
        ++i;
        if (isWord(i, u"IF") && isWord(i + 1, u"NOT") && isWord(i + 2, u"EXISTS"))
            i += 3;
        return isName(i) ? i : -1;
    }

private:
    // Tracks bracket depth so that only a ',' at depth 1 starts a new column definition; commas
    // inside CHECK(…) or a type's size do not. Tracing "(ID AUTOINC, DanCi WideString(200))": ID
    // is a name, AUTOINC is rewritten and the loop resumes at ','. DanCi is a name,
    // WideString(200) is rewritten and the loop resumes at the last ')', where depth drops to 0
    // and the walk ends.
    void translateCreate(QList<Edit> &edits) const
    {
        const qsizetype open = columnListStart();
        if (open < 0)
            return;
        int depth = 1;
        bool columnStart = true;
        qsizetype i = open + 1;
        while (i < size() && depth > 0) {
            if (isPunct(i, u'(')) {
                ++depth;
            } else if (isPunct(i, u')')) {
                --depth;
            } else if (depth == 1 && isPunct(i, u',')) {
                columnStart = true;
            } else if (depth == 1 && columnStart) {
                columnStart = false;
                // Table constraints begin with these words rather than a column name, so no type
                // follows them.
                const bool tableConstraint = isWord(i, u"CONSTRAINT") || isWord(i, u"PRIMARY") ||
                                             isWord(i, u"UNIQUE") || isWord(i, u"CHECK") ||
                                             isWord(i, u"FOREIGN");
                if (!tableConstraint && isName(i)) {
                    // translateType already returned the next index to look at, so the ++i below
                    // is skipped.
                    i = translateType(i + 1, edits);
                    continue;
                }
            }
            ++i;
        }
    }

    // Only "ALTER TABLE name ADD [COLUMN] col type" is touched. Any ALTER without ADD after the
    // table name, such as RENAME, returns unchanged.
    void translateAlter(QList<Edit> &edits) const
    {
        qsizetype i = skipQualifiedName(2);
        if (i < 0 || !isWord(i, u"ADD"))
            return;
        ++i;
        if (isWord(i, u"COLUMN"))
            ++i;
        if (isName(i))
            translateType(i + 1, edits);
    }

    QStringView m_sql;
    const QList<Token> &m_tokens;
    qsizetype m_first;
    qsizetype m_last;
};

// Splits only at Punct ';' tokens, so a semicolon inside a string, a quoted name or a comment
// never ends a statement. The loop runs up to tokens.size() inclusive so that a last statement
// with no trailing ';' is still visited. Empty statements such as ";;" are skipped by i > first.
template <typename F> void forEachStatement(QStringView sql, const QList<Token> &tokens, F f)
{
    qsizetype first = 0;
    for (qsizetype i = 0; i <= tokens.size(); ++i) {
        const bool end =
            i == tokens.size() || (tokens[i].kind == Kind::Punct && sql[tokens[i].begin] == u';');
        if (!end)
            continue;
        if (i > first)
            f(Statement(sql, tokens, first, i));
        first = i + 1;
    }
}

} // namespace

namespace EngineSql {

QString toSqlite(const QString &sql)
{
    const QList<Token> tokens = tokenize(sql);
    QList<Edit> edits;
    forEachStatement(sql, tokens, [&](const Statement &st) { st.translate(edits); });
    // With nothing to rewrite, the very same text is returned.
    if (edits.isEmpty())
        return sql;
    // Applying edits from the highest offset down keeps the offsets of the earlier edits valid.
    // Going upward, each replacement would shift everything after it.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.begin > b.begin; });
    QString out = sql;
    for (const Edit &e : edits)
        out.replace(e.begin, e.end - e.begin, e.text);
    return out;
}

bool isBlank(QStringView sql)
{
    // Comments and white space produce no tokens, so "-- note\n ;" is blank, and so is an empty
    // text.
    const QList<Token> tokens = tokenize(sql);
    return std::all_of(tokens.begin(), tokens.end(),
                       [&](const Token &t) { return t.kind == Kind::Punct && sql[t.begin] == u';'; });
}

// Only the first statement is renamed; seeing a second one sets `more`. A single trailing ';' does
// not count, since no tokens follow it. The whole qualified name is replaced, so CREATE TABLE
// main."TB_Word"(…) with newName T1 becomes CREATE TABLE "T1"(…) without its schema. A statement
// without a column list leaves `result` empty.
QString renameCreateTable(const QString &createSql, const QString &newName)
{
    const QList<Token> tokens = tokenize(createSql);
    QString result;
    bool seen = false;
    bool more = false;
    forEachStatement(createSql, tokens, [&](const Statement &st) {
        if (seen) {
            more = true;
            return;
        }
        seen = true;
        const qsizetype name = st.tableNameIndex();
        if (name < 0 || st.columnListStart() < 0)
            return;
        const qsizetype end = st.skipQualifiedName(name);
        const qsizetype from = st.at(name).begin;
        const qsizetype to = st.at(end - 1).end;
        result = createSql.left(from) + quoteIdentifier(newName) + createSql.mid(to);
    });
    // The text comes from a file: anything after the one statement would run with it.
    return more ? QString() : result;
}

QString quoteIdentifier(const QString &name)
{
    // An embedded quote is doubled, so a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace EngineSql
