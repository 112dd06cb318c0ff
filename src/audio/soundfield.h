#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class SoundPlay;

// How a sound field reached its player.
enum class SoundFieldRoute
{
    Nothing,    // an empty field, or a sound that would not open
    FromFile,   // through the hand-over file "Temp\Sound.mp3"
    FromMemory, // the hand-over file could not be written or read back
};

// The hand-over file of sound fields, in the program folder (letter case as on disk).
QString soundFieldFile();

// Plays a recording held in a database field on `player`: a busy player is stopped and
// closed; "Temp\Sound.mp3" is deleted, written with the field and loaded; when any of
// that fails (no "Temp" folder, which the program never creates; a file that cannot be
// written) the field is loaded from memory instead. Then the volume and tempo, when
// given, and Play. An empty field stops the player and plays nothing. Nothing is
// reported either way.
//
// The pronunciation lessons pass neither volume nor tempo. With `volume` 0 the sound
// still plays, silently, so that its end notification keeps the sequence's pace.
// User-interface thread.
SoundFieldRoute PlaySoundField(SoundPlay &play, int player, const QByteArray &field,
                               std::optional<int> volume = 100, std::optional<double> tempo = 0.0);
