#pragma once

#include <QString>

class SoundPlay;

// The effect sounds in the program folder: "ok.wav", "no.wav", "click.wav", "fail.wav",
// "WRONG.wav", "pass.wav", "OK.wav", "Fail.wav", "Win.wav".
namespace EffectSound {

// What a caller does to the player before loading.
enum class Before
{
    Nothing,      // word matching's "OK.wav"/"Fail.wav", "ok.wav" after saving a word
    Stop,         // the usual
    StopAndClose, // the picture puzzle at every tile
};

// Whether a missing file is skipped before anything is done to the player.
enum class Check
{
    IfExists, // most callers: a missing file leaves the player as it was
    None,     // the games' click, right and wrong sounds: the load fails, nothing plays
};

// The full path of an effect sound, its name matched without regard to letter case.
QString path(const QString &name);

// Plays `name` on `player`. True when a sound was started. User-interface thread.
bool play(SoundPlay &player, int number, const QString &name, Check check = Check::IfExists,
          Before before = Before::Stop);

} // namespace EffectSound
