#include "moduleframe.h"

// Every module of the program, one row each. A module's frame header declares its class
// with the constructor (ModuleContext &, QWidget *parent); a module not in this build
// leaves its row out and its buttons disabled.
#if __has_include("study/wordframe01.h")
#include "study/wordframe01.h"
#define ZV_HAS_WORDFRAME01
#endif
#if __has_include("study/wordframe02.h")
#include "study/wordframe02.h"
#define ZV_HAS_WORDFRAME02
#endif
#if __has_include("study/textframe01.h")
#include "study/textframe01.h"
#define ZV_HAS_TEXTFRAME01
#endif
#if __has_include("voice/voiceframe1.h")
#include "voice/voiceframe1.h"
#define ZV_HAS_VOICEFRAME1
#endif
#if __has_include("voice/voiceframe2.h")
#include "voice/voiceframe2.h"
#define ZV_HAS_VOICEFRAME2
#endif
#if __has_include("voice/voiceframe3.h")
#include "voice/voiceframe3.h"
#define ZV_HAS_VOICEFRAME3
#endif
#if __has_include("voice/voicerepeatframe.h")
#include "voice/voicerepeatframe.h"
#define ZV_HAS_VOICEREPEATFRAME
#endif
#if __has_include("voice/voiceoutframe.h")
#include "voice/voiceoutframe.h"
#define ZV_HAS_VOICEOUTFRAME
#endif
#if __has_include("voice/readtranframe.h")
#include "voice/readtranframe.h"
#define ZV_HAS_READTRANFRAME
#endif
#if __has_include("voice/grammarframe.h")
#include "voice/grammarframe.h"
#define ZV_HAS_GRAMMARFRAME
#endif
#if __has_include("games/gameframe1.h")
#include "games/gameframe1.h"
#define ZV_HAS_GAMEFRAME1
#endif
#if __has_include("games/gameframe2.h")
#include "games/gameframe2.h"
#define ZV_HAS_GAMEFRAME2
#endif
#if __has_include("userlib/userwordframe.h")
#include "userlib/userwordframe.h"
#define ZV_HAS_USERWORDFRAME
#endif
#if __has_include("userlib/usersentenceframe.h")
#include "userlib/usersentenceframe.h"
#define ZV_HAS_USERSENTENCEFRAME
#endif

namespace {

template<typename Frame>
ModuleEntry row(ModuleKind kind, bool wordMenu, bool sentenceMenu)
{
    return {kind, [](ModuleContext &context, QWidget *parent) -> ModuleFrame * { return new Frame(context, parent); },
            wordMenu, sentenceMenu};
}

} // namespace

QList<ModuleEntry> defaultModules()
{
    QList<ModuleEntry> table;
#ifdef ZV_HAS_VOICEFRAME1
    table << row<TVoiceFrame1>(ModuleKind::Sounds, false, false);
#endif
#ifdef ZV_HAS_VOICEFRAME2
    table << row<TVoiceFrame2>(ModuleKind::Alphabet, false, false);
#endif
#ifdef ZV_HAS_VOICEFRAME3
    table << row<TVoiceFrame3>(ModuleKind::Phonetic, false, false);
#endif
#ifdef ZV_HAS_WORDFRAME01
    table << row<TWordFrame01>(ModuleKind::WordMemorising, true, false);
#endif
#ifdef ZV_HAS_WORDFRAME02
    table << row<TWordFrame02>(ModuleKind::WordReview, true, false);
#endif
#ifdef ZV_HAS_TEXTFRAME01
    table << row<TTextFrame01>(ModuleKind::SentenceReading, false, true);
#endif
#ifdef ZV_HAS_VOICEREPEATFRAME
    table << row<TVoiceRepeatFrame>(ModuleKind::VoiceRepeater, true, true);
#endif
#ifdef ZV_HAS_VOICEOUTFRAME
    table << row<TVoiceOutFrame>(ModuleKind::Mp3Maker, true, true);
#endif
#ifdef ZV_HAS_READTRANFRAME
    table << row<TReadTranFrame>(ModuleKind::ReadTranslate, false, false);
#endif
#ifdef ZV_HAS_GRAMMARFRAME
    table << row<TGrammarFrame>(ModuleKind::Grammar, false, false);
#endif
#ifdef ZV_HAS_GAMEFRAME1
    table << row<TGameFrame1>(ModuleKind::PicturePuzzle, true, false);
#endif
#ifdef ZV_HAS_GAMEFRAME2
    table << row<TGameFrame2>(ModuleKind::WordMatching, true, false);
#endif
#ifdef ZV_HAS_USERWORDFRAME
    table << row<TUserWordFrame>(ModuleKind::UserWords, false, false);
#endif
#ifdef ZV_HAS_USERSENTENCEFRAME
    table << row<TUserSentenceFrame>(ModuleKind::UserSentences, false, false);
#endif
    return table;
}
