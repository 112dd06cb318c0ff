#pragma once

#include <QString>

// The modules the main window hosts, one at a time.
enum class ModuleKind
{
    None = 0,
    Sounds = 1,
    Alphabet = 2,
    Phonetic = 3,
    WordMemorising = 4,
    WordReview = 5,
    MiniWord = 6,
    SentenceReading = 7,
    VoiceRepeater = 8,
    Mp3Maker = 9,
    ReadTranslate = 10,
    Grammar = 11,
    PicturePuzzle = 12,
    WordMatching = 13,
    UserWords = 14,
    UserSentences = 15,
};

// "WordFrame01" for word memorising, … ; empty for None and the mini word window.
QString frameName(ModuleKind kind);
ModuleKind moduleKindOfFrame(const QString &frameName);
