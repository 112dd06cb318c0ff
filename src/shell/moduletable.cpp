/*
 * Builds the default module table: one row per hosted module kind. Each row pairs the kind with a
 * factory that constructs its frame, plus two flags for whether the module uses the word menu and
 * the sentence menu. TMainForm takes a table through its constructor, so a test can pass its own
 * instead of this one.
 */
#include "moduleframe.h"

// Every module of the program, one row each. A module's frame header declares its class
// with the constructor (ModuleContext &, QWidget *parent).
#include "games/gameframe1.h"
#include "games/gameframe2.h"
#include "study/textframe01.h"
#include "study/wordframe01.h"
#include "study/wordframe02.h"
#include "userlib/usersentenceframe.h"
#include "userlib/userwordframe.h"
#include "voice/grammarframe.h"
#include "voice/readtranframe.h"
#include "voice/voiceframe1.h"
#include "voice/voiceframe2.h"
#include "voice/voiceframe3.h"
#include "voice/voiceoutframe.h"
#include "voice/voicerepeatframe.h"

namespace {

// `Frame` must have the (ModuleContext &, QWidget *) constructor. The factory captures nothing and
// builds a new frame on the heap on every call, passing `parent` on.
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
    QList<ModuleEntry> table;
    // MiniWord has no row: its navigation button uses the MiniWord action, which shows a window
    // instead of hosting a frame.
    table << row<TVoiceFrame1>(ModuleKind::Sounds, false, false);
    table << row<TVoiceFrame2>(ModuleKind::Alphabet, false, false);
    table << row<TVoiceFrame3>(ModuleKind::Phonetic, false, false);
    table << row<TWordFrame01>(ModuleKind::WordMemorising, true, false);
    table << row<TWordFrame02>(ModuleKind::WordReview, true, false);
    table << row<TTextFrame01>(ModuleKind::SentenceReading, false, true);
    // The voice repeater and the MP3 maker are the only rows that use both the word and the
    // sentence menu.
    table << row<TVoiceRepeatFrame>(ModuleKind::VoiceRepeater, true, true);
    table << row<TVoiceOutFrame>(ModuleKind::Mp3Maker, true, true);
    table << row<TReadTranFrame>(ModuleKind::ReadTranslate, false, false);
    table << row<TGrammarFrame>(ModuleKind::Grammar, false, false);
    table << row<TGameFrame1>(ModuleKind::PicturePuzzle, true, false);
    table << row<TGameFrame2>(ModuleKind::WordMatching, true, false);
    table << row<TUserWordFrame>(ModuleKind::UserWords, false, false);
    table << row<TUserSentenceFrame>(ModuleKind::UserSentences, false, false);
    return table;
}
