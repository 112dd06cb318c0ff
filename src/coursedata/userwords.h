#pragma once

#include "coursedata/database.h"

#include <QString>

class FieldCodec;

// A word as the study modules hold it, decoded.
struct WordEntry
{
    QString danCi;   // the Italian word
    QString yinBiao; // phonetic
    QString ciXing;  // part of speech
    QString ciYi;    // Chinese meaning
};

// True when the learner's library already holds the enciphered word in that unit and
// lesson. The names are bound, so a name with a quote matches exactly.
bool PDUserWordExists(Databases &databases, const QString &unit, const QString &lesson,
                      const QString &encodedWord, DbStatus *status = nullptr);

// Appends a word to a lesson of the learner's word library ("用户词库"), enciphered, without
// recordings.
DbStatus appendUserWord(Databases &databases, const FieldCodec &codec, const WordEntry &word,
                        const QString &unit, const QString &lesson);
