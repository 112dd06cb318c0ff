/*
 * Translates between ModuleKind values and frame names through one fixed table searched in order
 * in both directions. A kind missing from the table (None, MiniWord) gives an empty name, and an
 * unknown name gives None.
 */
#include "modulekind.h"

#include <array>

namespace {

struct KindName
{
    ModuleKind kind;
    const char *name;
};

// Each kind and each name appears once, so both lookups round-trip. A kind left out of this table
// gets an empty name, and the array size must match the number of entries.
constexpr std::array<KindName, 14> kFrames{{
    {ModuleKind::Sounds, "VoiceFrame1"},
    {ModuleKind::Alphabet, "VoiceFrame2"},
    {ModuleKind::Phonetic, "VoiceFrame3"},
    {ModuleKind::WordMemorising, "WordFrame01"},
    {ModuleKind::WordReview, "WordFrame02"},
    {ModuleKind::SentenceReading, "TextFrame01"},
    {ModuleKind::VoiceRepeater, "VoiceRepeatFrame"},
    {ModuleKind::Mp3Maker, "VoiceOutFrame"},
    {ModuleKind::ReadTranslate, "ReadTranFrame"},
    {ModuleKind::Grammar, "GrammarFrame"},
    {ModuleKind::PicturePuzzle, "GameFrame1"},
    {ModuleKind::WordMatching, "GameFrame2"},
    {ModuleKind::UserWords, "UserWordFrame"},
    {ModuleKind::UserSentences, "UserSentenceFrame"},
}};

} // namespace

QString frameName(ModuleKind kind)
{
    for (const KindName &k : kFrames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return {};
}

ModuleKind moduleKindOfFrame(const QString &name)
{
    // The match is exact and case-sensitive: "wordframe01" gives None.
    for (const KindName &k : kFrames)
        if (name == QLatin1String(k.name))
            return k.kind;
    return ModuleKind::None;
}
