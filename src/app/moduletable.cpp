/*
 * Builds the table of modules that the main window is given. Each entry pairs a module kind with a
 * factory that creates its frame, plus two flags for the word and sentence menus. A template
 * helper turns a frame type into such an entry, so the list reads as one line per module.
 */
#include "moduletable.h"

#include "games/picturepuzzleframe.h"
#include "games/wordmatchingframe.h"
#include "study/sentencereadingframe.h"
#include "study/wordmemorisingframe.h"
#include "study/wordreviewframe.h"
#include "userlib/usersentenceframe.h"
#include "userlib/userwordframe.h"
#include "voice/alphabetframe.h"
#include "voice/grammarframe.h"
#include "voice/mp3makerframe.h"
#include "voice/phoneticframe.h"
#include "voice/readtranframe.h"
#include "voice/soundsframe.h"
#include "voice/voicerepeaterframe.h"

namespace {

// The lambda captures nothing and ignores no argument: each call creates a new Frame from the
// shared context, under the given parent.
template <typename Frame> ModuleEntry row(ModuleKind kind, bool wordMenu, bool sentenceMenu)
{
    return {
        kind,
        [](ModuleContext &context, QWidget *parent) -> ModuleFrame * { return new Frame(context, parent); },
        wordMenu, sentenceMenu};
}

} // namespace

QList<ModuleEntry> defaultModules()
{
    // Six modules are in the word menu and three in the sentence menu. Only VoiceRepeater and
    // Mp3Maker appear in both.
    return {
        row<TVoiceFrame1>(ModuleKind::Sounds, false, false),
        row<TVoiceFrame2>(ModuleKind::Alphabet, false, false),
        row<TVoiceFrame3>(ModuleKind::Phonetic, false, false),
        row<TWordFrame01>(ModuleKind::WordMemorising, true, false),
        row<TWordFrame02>(ModuleKind::WordReview, true, false),
        row<TTextFrame01>(ModuleKind::SentenceReading, false, true),
        row<TVoiceRepeatFrame>(ModuleKind::VoiceRepeater, true, true),
        row<TVoiceOutFrame>(ModuleKind::Mp3Maker, true, true),
        row<TReadTranFrame>(ModuleKind::ReadTranslate, false, false),
        row<TGrammarFrame>(ModuleKind::Grammar, false, false),
        row<TGameFrame1>(ModuleKind::PicturePuzzle, true, false),
        row<TGameFrame2>(ModuleKind::WordMatching, true, false),
        row<TUserWordFrame>(ModuleKind::UserWords, false, false),
        row<TUserSentenceFrame>(ModuleKind::UserSentences, false, false),
    };
}
