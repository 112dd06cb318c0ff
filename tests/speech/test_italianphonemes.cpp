/*
 * Tests a converter from Italian IPA transcriptions into a voice's phoneme notation, together with
 * profiles and a lexicon. fromIpa returns a Conversion: phonemes on success, or an error and
 * position on failure. profileOfIpa and profileOfPhonemes reduce both notations to Profiles that
 * compare equal when what is said matches the transcription. A Lexicon learns words with their
 * phonemes, and speechInput rewrites a sentence so known words are wrapped in double brackets with
 * their phonemes.
 */
#include "speech/italianphonemes.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ItalianPhonemes {
// gtest finds PrintTo in the argument type's namespace, so this overload must sit in
// ItalianPhonemes for failing profile comparisons to print as described text.
void PrintTo(const Profile &profile, std::ostream *out)
{
    *out << profile.describe().toStdString();
}
} // namespace ItalianPhonemes

namespace {

using namespace ItalianPhonemes;

// The stress mark moves to just before the stressed vowel, and a vowel's length mark becomes ':'.
// A doubled consonant becomes one consonant followed by ':', so /ˈgatto/ gives g'at:o. A length
// mark after a consonant instead doubles the letter, as in /ˈmamːa/ to m'amma. The r changes form
// with its neighbours.
TEST(ItalianPhonemes, TranscriptionsBecomeTheVoicesPhonemes)
{
    const struct
    {
        const char *what;
        const char *ipa;
        const char *phonemes;
    } cases[] = {
        {"stress and a long vowel", "/ˈkaːza/", "k'a:za"},
        {"stress on the last syllable", "/tʃitˈta/", "tSit:'a"},
        {"secondary stress", "/ˌarriveˈdertʃi/", ",aR*ived'e@-*tSi"},
        {"closed o", "/ˈloːro/", "l'o:Ro"},
        {"open o", "/ˈpɔsto/", "p'Osto"},
        {"closed e", "/ˈventi/", "v'enti"},
        {"open e", "/ˈvɛnti/", "v'Enti"},
        {"voiceless z", "/ˈtsiːo/", "ts'i:o"},
        {"voiced z, doubled across the stress", "/adˈdzjɛnda/", "adz:j'Enda"},
        {"voiceless z, doubled across the stress", "/kolatˈtsjoːne/", "kolats2:j'o:ne"},
        {"double z inside a syllable", "/ˈpittsa/", "p'its2:a"},
        {"double voiced z", "/ˈmɛddzo/", "m'Edz:o"},
        {"double stop", "/ˈgatto/", "g'at:o"},
        {"double affricates", "/ˈfattʃa ˈɔddʒi/", "f'atS:a 'OdZ:i"},
        {"double nasal and lateral", "/siɲˈɲoːre ˈmoʎʎe/", "sin^n^'o:Re m'ol^l^e"},
        {"double r", "/ˈtɛrra/", "t'ER*a"},
        {"double written with the length mark", "/ˈmamːa/", "m'amma"},
        {"r after a consonant and before one", "/iŋˈkroːtʃo/", "iNk@-*'o:tSo"},
        {"r between unstressed vowels", "/gaˈraːʒ/", "ga*'a:Z"},
        {"multi-word entry, the first word unstressed", "/per faˈvoːre/", "pe@-* fav'o:Re"},
        {"multi-word entry, both stressed", "/ke ˈkɔːza/ ", "ke k'O:za"},
        {"ligatures", "/ˈʦiːo ˈʧaːo ˈʤɛlo ˈʣɛːro/", "ts'i:o tS'a:o dZ'Elo dz'E:Ro"},
        {"syllable dots are only for the eye", "/ˈka.za/", "k'aza"},
        {"tie bars are only for the eye", "/ˈt͡ʃena/", "tS'ena"},
        {"tap, velar and labiodental nasals", "/ˈkaɾo ˈliŋgwa iɱˈfɛrno/", "k'a*o l'iNgwa inf'E@-*no"},
        {"palatals and glides", "/ˈʃarpa ˈɲɔkki ˈjɛri ˈwɔːmo/", "S'a@-*pa n^'Ok:i j'ERi w'O:mo"},
        {"the remaining consonants", "/ˈbɛfva ˈdɔpo ˈgiɡa/", "b'Efva d'Opo g'iga"},
        {"no slashes", "ˈkaːza", "k'a:za"},
        {"one syllable without a stress mark", "/per/", "p'e@-*"},
        {"one syllable after a glide", "/pwɔ/", "pw'O"},
    };
    // A failing case prints the converter's own error next to the expected phonemes.
    for (const auto &c : cases) {
        const Conversion conversion = fromIpa(QString::fromUtf8(c.ipa));
        EXPECT_TRUE(conversion.ok()) << c.what << ": " << qPrintable(conversion.error);
        EXPECT_EQ(conversion.phonemes, QString::fromUtf8(c.phonemes)) << c.what;
    }
}

// Positions are UTF-16 indexes that count the opening slash. In /ˈkaθa/ the θ is at index 4, and
// in // the empty content starts at index 1.
TEST(ItalianPhonemes, WhatCannotBeSpokenAsWrittenIsAnErrorWithItsPlace)
{
    const struct
    {
        const char *ipa;
        int position;
        const char *reason;
    } cases[] = {
        {"/ˈkaθa/", 4, "unknown phonetic symbol 'θ' (U+03B8)"},
        {"/ˈhotel/", 2, "unknown phonetic symbol 'h'"},
        {"/ˈkaza ?/", 7, "unknown phonetic symbol '?'"},
        {"/kaˈ/", 4, "a stress mark with no vowel after it"},
        {"/kaˈ za/", 4, "a stress mark with no vowel after it"},
        {"/ːa/", 1, "a length mark with no sound before it"},
        {"//", 1, "empty transcription"},
    };
    for (const auto &c : cases) {
        const Conversion conversion = fromIpa(QString::fromUtf8(c.ipa));
        EXPECT_FALSE(conversion.ok()) << c.ipa;
        // A failed conversion leaves no partial phonemes behind.
        EXPECT_TRUE(conversion.phonemes.isEmpty()) << c.ipa;
        EXPECT_EQ(conversion.position, c.position) << c.ipa;
        EXPECT_TRUE(conversion.error.contains(QString::fromUtf8(c.reason)))
            << c.ipa << ": " << qPrintable(conversion.error);
    }
}

// Profiles compare each stressed vowel, the number of stresses and the s and z sounds. Vowel
// length does not count: k'aza matches /ˈkaːza/. A voiceless s for a voiced one, or an extra
// stressed word, makes them differ.
TEST(ItalianPhonemes, ProfilesCompareTheStressedVowelAndTheZSounds)
{
    // The phoneme side is what the voice prints with "-x"; the left column its own reading.
    const struct
    {
        const char *ipa;
        const char *phonemes;
        bool agree;
    } cases[] = {
        {"/ˈkaːza/", "k'aza", true},
        {"/ˈloːro/", "l'ORo", false},                // open o where the transcription is closed
        {"/ˈpɔsto/", "p'osto", false},               // and the reverse
        {"/ˈtsiːo/", "dz'i;o", false},               // [dz] for [ts]
        {"/adˈdzjɛnda/", "adzj'Enda", true},         // a double dz counts once
        {"/kolatˈtsjoːne/", "kolats2:j'o:ne", true}, // t + ts is one long ts
        {"/kolatˈtsjoːne/", "kolatsi;'one", true},   // the same stressed vowel and z-sound
        {"/ˈventi/", "v'Enti", false},
        {"/per faˈvoːre/", "pe@-* fav'oRe", true},
        {"/bwɔnaˈseːra/", "bU'Ona s'eRa", false}, // two stresses for one
        {"/ˈrɔsso/", "@-*'osso", false},
        {"/ˈkaːza/", "k'asa", false}, // voiced s read voiceless
        {"/ˈlatte/", "l'at:e_| ", true},
        {"/e/", "'e", true}, // one syllable, written unstressed, said stressed
        {"/ʎi/", "l^'I", true},
        {"/mai/", "m'aI", true},
        {"/e/", "'E", false},
        {"/per faˈvoːre/", "p'e@-* fav'oRe", false}, // a word stressed that the phrase leaves unstressed
    };
    for (const auto &c : cases) {
        const Profile shown = profileOfIpa(QString::fromUtf8(c.ipa));
        const Profile heard = profileOfPhonemes(QString::fromUtf8(c.phonemes));
        EXPECT_EQ(shown == heard, c.agree) << c.ipa << " " << qPrintable(shown.describe()) << " / "
                                           << c.phonemes << " " << qPrintable(heard.describe());
    }
    // What a converted transcription says agrees with the transcription.
    for (const char *ipa : {"/adˈdzjɛnda/", "/ˈpittsa/", "/ˈkaːza/", "/per faˈvoːre/", "/ˈsesso/"}) {
        // Round trip: each converted transcription must have the same profile as its source.
        const Conversion conversion = fromIpa(QString::fromUtf8(ipa));
        EXPECT_EQ(profileOfIpa(QString::fromUtf8(ipa)), profileOfPhonemes(conversion.phonemes)) << ipa;
    }
    // /ˈsesso/ has one single and one doubled s and gives two entries, so the doubled s counts
    // once.
    EXPECT_EQ(profileOfIpa(QStringLiteral("/ˈsesso/")).sibilants, QStringList({"s", "s"}));
}

TEST(ItalianPhonemes, SentencesSpeakCourseWordsFromTheirTranscription)
{
    // Entries are keyed by the written word or phrase, and the value is already phoneme text.
    Lexicon lexicon;
    lexicon.add(QStringLiteral("casa"), QStringLiteral("k'a:za"));
    lexicon.add(QStringLiteral("ho"), QStringLiteral("'O"));
    lexicon.add(QStringLiteral("è"), QStringLiteral("'E"));
    lexicon.add(QStringLiteral("stazione"), QStringLiteral("stats2:j'o:ne"));
    lexicon.add(QStringLiteral("Per favore"), QStringLiteral("pe@-* fav'o:Re"));
    lexicon.add(QStringLiteral("favore"), QStringLiteral("fav'o:Re"));
    lexicon.add(QStringLiteral("acqua"), QStringLiteral("'ak:wa"));
    // A homograph learnt with two readings is left to the synthesizer.
    lexicon.add(QStringLiteral("pesca"), QStringLiteral("p'Eska"));
    // Two different readings make pesca ambiguous, so it is dropped. Adding the first reading
    // again does not bring it back.
    lexicon.add(QStringLiteral("pesca"), QStringLiteral("p'eska"));
    lexicon.add(QStringLiteral("pesca"), QStringLiteral("p'Eska"));

    // Multi-word entries match before their parts, and a comma splits a phrase. An elided word
    // before ’ or ' joins the known word after it in one bracket, as L’ho gives l'O and C’è gives
    // tS'E. Unmatched text passes through unchanged.
    const struct
    {
        const char *sentence;
        const char *input;
    } cases[] = {
        {"Casa mia.", "[[k'a:za]] mia."},
        {"L’ho visto ieri.", "[[l'O]] visto ieri."},
        {"Dov’è la stazione?", "[[dov'E]] la [[stats2:j'o:ne]]?"},
        {"C’è una casa.", "[[tS'E]] una [[k'a:za]]."},
        {"Un bicchiere dell'acqua", "Un bicchiere [[dell'ak:wa]]"},
        {"Per favore, una casa!", "[[pe@-* fav'o:Re]], una [[k'a:za]]!"},
        {"Per, favore", "Per, [[fav'o:Re]]"}, // a comma parts a phrase
        {"La pesca è buona.", "La pesca [['E]] buona."},
        {"Nulla qui.", "Nulla qui."},
        {"Ciao, casa", "Ciao, [[k'a:za]]"},
        {"Un po’ d’acqua", "Un po’ [[d'ak:wa]]"},
        {"Sull’erba", "Sull’erba"}, // the word after the elision is not known
    };
    for (const auto &c : cases)
        EXPECT_EQ(lexicon.speechInput(QString::fromUtf8(c.sentence)), QString::fromUtf8(c.input))
            << c.sentence;

    EXPECT_FALSE(lexicon.contains(QStringLiteral("pesca")));
    // Lookup ignores case and treats a run of blanks as one.
    EXPECT_TRUE(lexicon.contains(QStringLiteral("PER  favore")));
    // withoutStress removes the stress marks and keeps everything else.
    EXPECT_EQ(withoutStress(QStringLiteral("l'a")), QStringLiteral("la"));
}

} // namespace
