/*
 * Turns IPA transcriptions into the Italian voice's phoneme strings, reduces both IPA and phoneme
 * strings to a Profile of stressed vowels and sibilants, and keeps a Lexicon that rewrites a
 * sentence with its known words given as phoneme input. fromIpa reads the text symbol by symbol
 * through kSymbols into Units and collects them per word. It then merges double consonants, spells
 * each word with wordPhonemes and joins the words with blanks. profileOfIpa and profileOfPhonemes
 * map the two notations onto the same vowel classes from vowelClass and sibilant classes from
 * sibilantClass. Lexicon::speechInput splits a sentence into words with their elisions, matches
 * the longest known phrases and wraps each one with speechInput's "[[" and "]]".
 */
#include "italianphonemes.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace ItalianPhonemes {

namespace {

// One sound of a word between reading and spelling; doubles may merge two consonants into one with
// long_ set.
struct Unit
{
    bool vowel = false;
    QString name;       // espeak-ng's phoneme name
    int stress = 0;     // vowels: 1 primary, 2 secondary
    bool long_ = false; // vowels: long; consonants: double
};

// A vowel or consonant of the transcription, by its IPA spelling (ligatures included).
struct Symbol
{
    // Matched as a prefix of the remaining text by symbolAt; its length decides how far the reader
    // advances.
    const char16_t *ipa;
    const char *name;
    bool vowel;
};

// Two-letter spellings come first so that "tʃ" is one sound, not [t] and [ʃ].
const Symbol kSymbols[] = {
    {u"tʃ", "tS", false},
    {u"dʒ", "dZ", false},
    {u"ts", "ts", false},
    {u"dz", "dz", false},
    {u"ʧ", "tS", false},
    {u"ʤ", "dZ", false},
    {u"ʦ", "ts", false},
    {u"ʣ", "dz", false},
    {u"a", "a", true},
    {u"e", "e", true},
    {u"ɛ", "E", true},
    {u"i", "i", true},
    {u"o", "o", true},
    {u"ɔ", "O", true},
    {u"u", "u", true},
    {u"j", "j", false},
    {u"w", "w", false},
    {u"p", "p", false},
    {u"b", "b", false},
    {u"t", "t", false},
    {u"d", "d", false},
    {u"k", "k", false},
    {u"g", "g", false},
    {u"ɡ", "g", false},
    {u"m", "m", false},
    {u"n", "n", false},
    {u"ɲ", "n^", false},
    {u"ŋ", "N", false},
    // The voice has no labiodental nasal; its own reading of "nf" and "nv" uses [n].
    {u"ɱ", "n", false},
    {u"f", "f", false},
    {u"v", "v", false},
    {u"s", "s", false},
    {u"z", "z", false},
    {u"ʃ", "S", false},
    {u"ʒ", "Z", false},
    {u"ʎ", "l^", false},
    {u"l", "l", false},
    {u"r", "r", false},
    {u"ɾ", "*", false},
};

// Returns the first table entry whose spelling starts the text at `at`, so table order decides
// between overlapping spellings, and null when none fits; at the start of "tʃao" it returns the
// "tS" entry, not "t".
const Symbol *symbolAt(const QString &text, qsizetype at)
{
    for (const Symbol &symbol : kSymbols) {
        const QStringView ipa(symbol.ipa);
        if (QStringView(text).mid(at).startsWith(ipa))
            return &symbol;
    }
    return nullptr;
}

// "/ˈkaːza/" → "ˈkaːza"; offset is where the result starts in the given text.
QString stripDelimiters(const QString &ipa, qsizetype *offset)
{
    // Example: "  /ˈkaːza/ " (11 characters) trims to start 2 and end 10, then drops the slashes
    // to 3 and 9, returning "ˈkaːza" with offset 3 so that error positions map back to the
    // caller's text.
    qsizetype start = 0;
    qsizetype end = ipa.size();
    while (start < end && ipa[start].isSpace())
        ++start;
    while (end > start && ipa[end - 1].isSpace())
        --end;
    // Only one pair is removed, and only when both ends match: "/ka]" keeps both characters.
    if (end - start >= 2 &&
        ((ipa[start] == u'/' && ipa[end - 1] == u'/') || (ipa[start] == u'[' && ipa[end - 1] == u']'))) {
        ++start;
        --end;
    }
    *offset = start;
    return ipa.mid(start, end - start);
}

bool isTie(QChar c)
{
    return c == QChar(0x0361) || c == QChar(0x035C);
}

// "t" + "tʃ", "d" + "dz" and the like: the first stop only lengthens the affricate.
bool doubles(const Unit &first, const Unit &second)
{
    // Vowels never merge; two consonants with the same name always do.
    if (first.vowel || second.vowel)
        return false;
    if (first.name == second.name)
        return true;
    // A t before tS or ts, or a d before dZ or dz, is dropped by the caller and the affricate
    // becomes long.
    return (first.name == u"t" && (second.name == u"tS" || second.name == u"ts")) ||
           (first.name == u"d" && (second.name == u"dZ" || second.name == u"dz"));
}

QString doubled(const QString &name)
{
    // Stops and affricates are held, as the voice's own reading spells them ("t:", "ts2:");
    // continuants are written twice ("mm", "ss", "n^n^").
    if (name == u"ts")
        return QStringLiteral("ts2:");
    // Both r spellings double to the same "R*".
    if (name == u"r" || name == u"*")
        return QStringLiteral("R*");
    static const QStringList held{QStringLiteral("p"),  QStringLiteral("b"),  QStringLiteral("t"),
                                  QStringLiteral("d"),  QStringLiteral("k"),  QStringLiteral("g"),
                                  QStringLiteral("tS"), QStringLiteral("dZ"), QStringLiteral("dz")};
    // For example "p" becomes "p:".
    if (held.contains(name))
        return name + u':';
    // Every other consonant is written twice, so "s" gives "ss" and "n^" gives "n^n^".
    return name + name;
}

// Spells one word: a vowel gets its stress mark before it and ":" after it when long, a long
// consonant goes through doubled, and a single r depends on its neighbours; k, a (primary, long),
// z, a gives "k'a:za".
QString wordPhonemes(const QList<Unit> &units)
{
    QString out;
    // Index of the last primary-stressed vowel seen, so an r between vowels right after it becomes
    // "R".
    int lastStressed = -1;
    for (int i = 0; i < units.size(); ++i) {
        const Unit &unit = units[i];
        if (unit.vowel) {
            if (unit.stress == 1) {
                out += u'\'';
                lastStressed = i;
            } else if (unit.stress == 2) {
                out += u',';
            }
            out += unit.name;
            if (unit.long_)
                out += u':';
            continue;
        }
        if (unit.long_) {
            out += doubled(unit.name);
            continue;
        }
        if (unit.name == u"r") {
            // The voice's own r: a tap between vowels ("R" after the stressed one), a short
            // vowel-like onset before it elsewhere, as in its reading of "rosso" or "per".
            const bool betweenVowels =
                i > 0 && units[i - 1].vowel && i + 1 < units.size() && units[i + 1].vowel;
            // Example: "ˈkaro" spells "k'aRo", while "ˈrosso" starts with "@-*" and, with its s
            // pair merged, gives "@-*'osso".
            if (betweenVowels)
                out += lastStressed == i - 1 ? QStringLiteral("R") : QStringLiteral("*");
            else
                out += QStringLiteral("@-*");
            continue;
        }
        out += unit.name;
    }
    return out;
}

// Maps a voice vowel name, diphthongs and variants included, to its IPA vowel; any other name,
// consonants included, gives an empty string, which is how callers tell vowels apart.
QString vowelClass(const QString &name)
{
    static const QHash<QString, QString> classes{
        {QStringLiteral("a"), QStringLiteral("a")},  {QStringLiteral("a/"), QStringLiteral("a")},
        {QStringLiteral("aI"), QStringLiteral("a")}, {QStringLiteral("aU"), QStringLiteral("a")},
        {QStringLiteral("e"), QStringLiteral("e")},  {QStringLiteral("e/"), QStringLiteral("e")},
        {QStringLiteral("eI"), QStringLiteral("e")}, {QStringLiteral("eU"), QStringLiteral("e")},
        {QStringLiteral("E"), QStringLiteral("ɛ")},  {QStringLiteral("EI"), QStringLiteral("ɛ")},
        {QStringLiteral("i"), QStringLiteral("i")},  {QStringLiteral("I"), QStringLiteral("i")},
        {QStringLiteral("i/"), QStringLiteral("i")}, {QStringLiteral("i#"), QStringLiteral("i")},
        {QStringLiteral("iU"), QStringLiteral("i")}, {QStringLiteral("o"), QStringLiteral("o")},
        {QStringLiteral("o/"), QStringLiteral("o")}, {QStringLiteral("oI"), QStringLiteral("o")},
        {QStringLiteral("O"), QStringLiteral("ɔ")},  {QStringLiteral("u"), QStringLiteral("u")},
        {QStringLiteral("U"), QStringLiteral("u")},  {QStringLiteral("uI"), QStringLiteral("u")},
        {QStringLiteral("y"), QStringLiteral("y")},  {QStringLiteral("Y"), QStringLiteral("y")},
        {QStringLiteral("@"), QStringLiteral("ə")},  {QStringLiteral("@-"), QStringLiteral("ə")},
    };
    return classes.value(name);
}

// The names of the Italian voice's phoneme table, longest first, for reading its output.
const QStringList &phonemeNames()
{
    // Built once, on first use.
    static const QStringList names = [] {
        QStringList list =
            QStringLiteral("'' ,, %% '! _: _! _^_ _X1 _| _:: _;_ || #X1 #@ #a #e #i #o #u t# m- n- N- r- "
                           "l- r/ R2 R3 r\" l/ l/2 l/3 l^ l. L/ n. n^ ** r. d[ t[ dZ tS dZ; tS; v# z. s. "
                           "z; s; Z; S; J^ Q^ Q\" l# a/ aU eU iU aI eI EI oI uI w2 ts o/ e/ i/ i# ts2 dz "
                           "ss k~ tS~ dZ~ g~ Q~ S~ @- ' , % = _ : @ * 1 ? - r a e i ; o u t p k n R l j "
                           "w L h m N b d J c g B f v D T z s Z S C Q x q X E O U y Y I")
                .split(u' ', Qt::SkipEmptyParts);
        // Stable sort by length, longest first, so a prefix scan picks the longest name that fits,
        // and names of equal length keep their order in the string.
        std::stable_sort(list.begin(), list.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return list;
    }();
    return names;
}

// Folds the plain and the double or variant spelling of a sibilant together, so "ts2" counts as
// "ts" and "ss" as "s"; non-sibilants give an empty string.
QString sibilantClass(const QString &name)
{
    if (name == u"ts" || name == u"ts2")
        return QStringLiteral("ts");
    if (name == u"dz")
        return QStringLiteral("dz");
    if (name == u"s" || name == u"ss")
        return QStringLiteral("s");
    if (name == u"z")
        return QStringLiteral("z");
    return {};
}

} // namespace

Conversion fromIpa(const QString &ipa)
{
    Conversion result;
    qsizetype offset = 0;
    const QString text = stripDelimiters(ipa, &offset);
    QStringList words;
    QList<Unit> units;
    int pendingStress = 0;
    // Any error returns at once with the message, the position converted back into the caller's
    // text by adding the delimiter offset, and no phonemes.
    const auto fail = [&](qsizetype at, const QString &why) {
        result.error = why;
        result.position = int(offset + at);
        result.phonemes.clear();
        return result;
    };
    // Called at each blank and at the end; it returns false while a stress mark still waits for a
    // vowel, which the callers turn into an error.
    const auto endWord = [&]() -> bool {
        // Two consonants that make one long one, across a syllable or stress mark.
        for (int i = 0; i + 1 < units.size(); ++i) {
            // After a merge, --i rechecks the merged unit against the next one, so three equal
            // consonants collapse into one long one; in "ˈpat.tʃa" t and tS merge into a long tS,
            // spelled "p'atS:a".
            if (doubles(units[i], units[i + 1])) {
                units[i + 1].long_ = true;
                units.removeAt(i);
                --i;
            }
        }
        // Consecutive blanks produce empty words, which are skipped.
        if (!units.isEmpty())
            words << wordPhonemes(units);
        units.clear();
        return pendingStress == 0;
    };
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text[at];
        if (c == u' ') {
            if (!endWord())
                return fail(at, QStringLiteral("a stress mark with no vowel after it"));
            ++at;
            continue;
        }
        if (c == u'ˈ' || c == u'ˌ') {
            // A later mark before the vowel replaces an earlier one; only a vowel consumes it.
            pendingStress = c == u'ˈ' ? 1 : 2;
            ++at;
            continue;
        }
        // Syllable dots and tie marks are dropped without effect on the units.
        if (c == u'.' || isTie(c)) {
            ++at;
            continue;
        }
        if (c == u'ː') {
            if (units.isEmpty())
                return fail(at, QStringLiteral("a length mark with no sound before it"));
            // Lengthens whichever unit precedes, vowel or consonant; a long consonant is later
            // spelled through doubled.
            units.last().long_ = true;
            ++at;
            continue;
        }
        const Symbol *symbol = symbolAt(text, at);
        if (!symbol) {
            // Example: "/ka?/" has offset 1 and '?' at 2, so it fails at position 3 with
            // "(U+003F)" in the message.
            return fail(at, QStringLiteral("unknown phonetic symbol '%1' (U+%2)")
                                .arg(c)
                                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
        }
        Unit unit;
        unit.vowel = symbol->vowel;
        unit.name = QString::fromLatin1(symbol->name);
        if (unit.vowel) {
            // Consonants leave a pending mark alone, so in "ˈpa" the mark goes to the a.
            unit.stress = pendingStress;
            pendingStress = 0;
        }
        units << unit;
        // Advances by the matched spelling's length, two for "tʃ".
        at += QStringView(symbol->ipa).size();
    }
    // A trailing mark, as in "ka ˈ", fails at the text's end.
    if (!endWord())
        return fail(text.size(), QStringLiteral("a stress mark with no vowel after it"));
    // Empty or all-blank input, after the delimiters are stripped, ends here.
    if (words.isEmpty())
        return fail(0, QStringLiteral("empty transcription"));
    // A word of one syllable is written without a stress mark. Said alone it is stressed,
    // and left to itself the voice may put the stress on the short vowel it adds before r.
    if (words.size() == 1 && !words.first().contains(u'\'') && !words.first().contains(u',')) {
        QString &word = words.first();
        static const QRegularExpression vowel(QStringLiteral("[aeiouEO]"));
        // Inserts "'" before the first full vowel; the schwa "@" is not in the pattern, so "pe@-*"
        // from "per" becomes "p'e@-*".
        const qsizetype at = word.indexOf(vowel);
        if (at >= 0)
            word.insert(at, u'\'');
    }
    // Words are joined with one blank each.
    result.phonemes = words.join(u' ');
    return result;
}

QString withoutStress(const QString &phonemes)
{
    // Removes primary and secondary marks; lengths and all other symbols stay.
    QString out = phonemes;
    out.remove(u'\'');
    out.remove(u',');
    return out;
}

QString speechInput(const QString &phonemes)
{
    // Lexicon::speechInput wraps each matched word or phrase with this.
    return QStringLiteral("[[") + phonemes + QStringLiteral("]]");
}

QString Profile::describe() const
{
    // Empty lists print as "-"; stressed ["a"] with sibilants ["z"] gives "stressed a; z/s z".
    return QStringLiteral("stressed %1; z/s %2")
        .arg(stressedVowels.isEmpty() ? QStringLiteral("-") : stressedVowels.join(u' '),
             sibilants.isEmpty() ? QStringLiteral("-") : sibilants.join(u' '));
}

// Unlike fromIpa it never fails: unknown characters, length marks and the secondary mark "ˌ" are
// skipped one character at a time; "/ˈkaːza/" gives stressed "a" and sibilant "z".
Profile profileOfIpa(const QString &ipa)
{
    Profile profile;
    qsizetype offset = 0;
    const QString text = stripDelimiters(ipa, &offset);
    bool stressPending = false;
    bool stressMarked = false;
    QString firstVowel;
    QString previous; // the sound before, for double consonants
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text[at];
        if (c == u'ˈ') {
            // stressMarked stays set for the whole text and turns off the one-syllable rule below.
            stressPending = stressMarked = true;
            ++at;
            continue;
        }
        // A blank ends a word: a pending mark is dropped and no sibilant run carries across it.
        if (c == u' ') {
            stressPending = false;
            previous.clear();
            ++at;
            continue;
        }
        // The synthesizer's own transcriptions (for words learnt without one) use these too.
        const QString single = c == u'ɪ' ? QStringLiteral("i") : c == u'ʊ' ? QStringLiteral("u") : QString();
        // ɪ and ʊ count as the vowels i and u even though kSymbols lacks them.
        const Symbol *symbol = single.isEmpty() ? symbolAt(text, at) : nullptr;
        if (!symbol && single.isEmpty()) {
            ++at;
            continue;
        }
        const bool vowel = symbol ? symbol->vowel : true;
        const QString name = symbol ? QString::fromLatin1(symbol->name) : single;
        at += symbol ? QStringView(symbol->ipa).size() : 1;
        if (vowel) {
            if (firstVowel.isEmpty())
                firstVowel = vowelClass(name);
            // Only the first vowel after "ˈ" is recorded.
            if (stressPending)
                profile.stressedVowels << vowelClass(name);
            stressPending = false;
            previous.clear();
            continue;
        }
        const QString sibilant = sibilantClass(name);
        // A sibilant equal to the sound just before it is the second half of a double and is
        // counted once, so "ˈmasso" records one "s".
        if (!sibilant.isEmpty() && sibilant != previous)
            profile.sibilants << sibilant;
        // Non-sibilant consonants are stored too, so they break a run: "s", "t", "s" records two.
        previous = sibilant.isEmpty() ? name : sibilant;
    }
    // A word of one syllable is written without a stress mark, and said on its own it is
    // stressed all the same.
    if (!stressMarked && !text.contains(u' ') && !firstVowel.isEmpty())
        profile.stressedVowels << firstVowel;
    return profile;
}

// Reads a voice phoneme string taking the longest matching name at each point; characters that
// match no name, such as the brackets of speech input, are skipped one at a time. "k'a:za" gives
// the same profile as "/ˈkaːza/".
Profile profileOfPhonemes(const QString &phonemes)
{
    Profile profile;
    bool stressPending = false;
    QString previous;
    for (qsizetype at = 0; at < phonemes.size();) {
        const QChar c = phonemes[at];
        if (c.isSpace()) {
            stressPending = false;
            previous.clear();
            ++at;
            continue;
        }
        QString name;
        // phonemeNames is sorted longest first, so "ts2" is taken before "ts" and "t".
        for (const QString &candidate : phonemeNames()) {
            if (QStringView(phonemes).mid(at).startsWith(candidate)) {
                name = candidate;
                break;
            }
        }
        if (name.isEmpty()) {
            ++at;
            continue;
        }
        at += name.size();
        // The mark waits for the next vowel that is not a schwa.
        if (name == u"'") {
            stressPending = true;
            continue;
        }
        // Length, ";", secondary-stress and "''" marks affect neither stress nor sibilants.
        if (name == u":" || name == u";" || name == u"," || name == u"''")
            continue;
        const QString vowel = vowelClass(name);
        if (!vowel.isEmpty()) {
            // A schwa after the mark leaves it pending for the next full vowel.
            if (stressPending && vowel != u"ə") {
                profile.stressedVowels << vowel;
                stressPending = false;
            }
            previous.clear();
            continue;
        }
        // Pause names and "||" end a word as a blank does.
        if (name.startsWith(u'_') || name == u"||") {
            stressPending = false;
            previous.clear();
            continue;
        }
        const QString sibilant = sibilantClass(name);
        if (!sibilant.isEmpty() && sibilant != previous)
            profile.sibilants << sibilant;
        // Same run rule as in profileOfIpa.
        previous = sibilant.isEmpty() ? name : sibilant;
    }
    return profile;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Elided words that lean on the next one, and how they sound.
const QHash<QString, QString> &elisions()
{
    // Keys are lower-case elided forms as read from a sentence, and values are put before the next
    // word's phonemes; "c" has an empty value and is decided in Lexicon::speechInput.
    static const QHash<QString, QString> table{
        {QStringLiteral("l"), QStringLiteral("l")},
        {QStringLiteral("un"), QStringLiteral("un")},
        {QStringLiteral("dell"), QStringLiteral("dell")},
        {QStringLiteral("dall"), QStringLiteral("dall")},
        {QStringLiteral("all"), QStringLiteral("all")},
        {QStringLiteral("nell"), QStringLiteral("nell")},
        {QStringLiteral("sull"), QStringLiteral("sull")},
        {QStringLiteral("coll"), QStringLiteral("koll")},
        {QStringLiteral("quest"), QStringLiteral("kwest")},
        {QStringLiteral("quell"), QStringLiteral("kwell")},
        {QStringLiteral("bell"), QStringLiteral("bEll")},
        {QStringLiteral("d"), QStringLiteral("d")},
        {QStringLiteral("s"), QStringLiteral("s")},
        {QStringLiteral("m"), QStringLiteral("m")},
        {QStringLiteral("t"), QStringLiteral("t")},
        {QStringLiteral("v"), QStringLiteral("v")},
        {QStringLiteral("n"), QStringLiteral("n")},
        {QStringLiteral("dov"), QStringLiteral("dov")},
        {QStringLiteral("com"), QStringLiteral("kom")},
        {QStringLiteral("anch"), QStringLiteral("aNk")},
        {QStringLiteral("tutt"), QStringLiteral("tutt")},
        {QStringLiteral("nessun"), QStringLiteral("nessun")},
        {QStringLiteral("senz"), QStringLiteral("sEnts")},
        {QStringLiteral("buon"), QStringLiteral("bwOn")},
        {QStringLiteral("c"), QString()}, // depends on the next vowel
    };
    return table;
}

// Digits, punctuation and apostrophes all separate words.
bool isWordLetter(QChar c)
{
    return c.isLetter();
}

bool isApostrophe(QChar c)
{
    // Straight and typographic apostrophes both count.
    return c == u'\'' || c == u'’';
}

// One token of a sentence; start and end index the original text so that unmatched stretches can
// be copied back unchanged.
struct Word
{
    qsizetype start = 0; // of the whole token, elided part included
    qsizetype end = 0;
    QString elided; // "l" of "l’ho", lower case, or empty
    QString text;   // lower case, without the elided part
};

} // namespace

// Keys are whitespace-simplified and lower case. A second, different phoneme string for a key
// empties its entry, and any later add with phonemes then finds a differing entry and keeps it
// empty, so a homograph is never looked up. Adding the same pair twice changes nothing.
void Lexicon::add(const QString &text, const QString &phonemes)
{
    const QString key = text.simplified().toLower();
    if (key.isEmpty() || phonemes.isEmpty())
        return;
    const auto found = m_phonemes.constFind(key);
    if (found != m_phonemes.constEnd() && *found != phonemes)
        m_phonemes[key].clear(); // a homograph: which one is meant is the synthesizer's guess
    else
        m_phonemes.insert(key, phonemes);
    // m_longest counts the words of the longest key, 2 for "buon giorno", and bounds the phrase
    // search in speechInput; it grows even for a key emptied as a homograph.
    m_longest = std::max(m_longest, int(key.count(u' ')) + 1);
}

bool Lexicon::contains(const QString &text) const
{
    // A key emptied as a homograph reads as absent.
    return !phonemesOf(text).isEmpty();
}

QString Lexicon::phonemesOf(const QString &text) const
{
    return m_phonemes.value(text.simplified().toLower());
}

// Splits the sentence into Words, then matches greedily from left to right; with no entries
// m_longest is 0, no phrase is tried and the sentence comes back unchanged.
QString Lexicon::speechInput(const QString &sentence) const
{
    QList<Word> words;
    for (qsizetype at = 0; at < sentence.size();) {
        if (!isWordLetter(sentence[at])) {
            ++at;
            continue;
        }
        Word word;
        word.start = at;
        qsizetype end = at;
        while (end < sentence.size() && isWordLetter(sentence[end]))
            ++end;
        QString first = sentence.mid(at, end - at).toLower();
        // An elision needs a listed form before the apostrophe and a letter right after it: "l’ho"
        // gives elided "l" and text "ho", ending after "ho"; an unlisted form such as "xx’yy"
        // stays two words.
        if (end + 1 < sentence.size() && isApostrophe(sentence[end]) && isWordLetter(sentence[end + 1]) &&
            elisions().contains(first)) {
            word.elided = first;
            qsizetype next = end + 1;
            while (next < sentence.size() && isWordLetter(sentence[next]))
                ++next;
            first = sentence.mid(end + 1, next - end - 1).toLower();
            end = next;
        } else if (end < sentence.size() && isApostrophe(sentence[end]) &&
                   (end + 1 >= sentence.size() || !isWordLetter(sentence[end + 1]))) {
            ++end; // "po’": the apostrophe belongs to the word
            // The typographic apostrophe is appended whichever one was typed, so only a key stored
            // with ’ matches.
            first += u'’';
        }
        word.text = first;
        word.end = end;
        words << word;
        at = end;
    }

    QString out;
    qsizetype copied = 0;
    for (int i = 0; i < words.size();) {
        int matched = 0;
        QString phonemes;
        // Tries the longest phrase first and stops at the first length that has an entry.
        for (int n = std::min<int>(m_longest, int(words.size()) - i); n >= 1 && matched == 0; --n) {
            // Only words with nothing but blanks between them make a phrase; an elided word
            // may only start one.
            bool joined = true;
            QStringList parts;
            for (int k = 0; k < n; ++k) {
                if (k > 0) {
                    // A gap holding anything but blanks, such as a comma, rejects the phrase: in
                    // "Ciao, come stai" the phrase "ciao come" fails here, but "come stai" can
                    // match.
                    if (!words[i + k].elided.isEmpty() ||
                        !sentence.mid(words[i + k - 1].end, words[i + k].start - words[i + k - 1].end)
                             .trimmed()
                             .isEmpty()) {
                        joined = false;
                        break;
                    }
                }
                parts << words[i + k].text;
            }
            if (!joined)
                continue;
            const QString found = phonemesOf(parts.join(u' '));
            if (!found.isEmpty()) {
                matched = n;
                phonemes = found;
            }
        }
        // An unmatched word stays as typed; it is copied along with the next match or with the
        // tail.
        if (matched == 0) {
            ++i;
            continue;
        }
        const Word &first = words[i];
        const Word &last = words[i + matched - 1];
        if (first.elided == u"c") // "c’è", "c’era": c before e and i is [tʃ]
            phonemes =
                (first.text.startsWith(u'e') || first.text.startsWith(u'è') || first.text.startsWith(u'i')
                     ? QStringLiteral("tS")
                     : QStringLiteral("k")) +
                phonemes;
        else if (!first.elided.isEmpty())
            phonemes = elisions().value(first.elided) + phonemes;
        // Other elided words put their listed sound first, so "l’ho" becomes "l" plus the phonemes
        // of "ho". first.start includes the elided letters, so they are replaced along with the
        // word; with "come stai" known, "Ciao, come stai" copies "Ciao, " here and then appends
        // the wrapped phrase.
        out += sentence.mid(copied, first.start - copied);
        out += ItalianPhonemes::speechInput(phonemes);
        // The end includes a word-final apostrophe such as that of "po’".
        copied = last.end;
        i += matched;
    }
    // Copies whatever follows the last match, or the whole sentence when nothing matched.
    out += sentence.mid(copied);
    return out;
}

} // namespace ItalianPhonemes
