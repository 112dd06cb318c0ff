#pragma once

#include "speech/mp3codec.h"

#include <QByteArray>
#include <QString>

// What turns the synthesizer's samples into a recording, the same for the course's clips and
// the learner's own words: trimmed to a short lead-in and tail, levelled to a common peak and
// encoded in the one MP3 format.
namespace SpokenClip {

// About -40 dBFS: quieter samples count as silence.
inline constexpr int kSilenceThreshold = 300;
// Now and then espeak-ng hands back no sound at all from a used state; a clip is spoken
// again, after reading the voice afresh, this many times in all.
inline constexpr int kSpeakAttempts = 6;

bool isAudible(const QVector<qint16> &samples);

// Trims and levels in place; an all-silent clip comes out empty.
void trimAndLevel(Pcm &pcm);

// Trimmed, levelled and encoded. An input that says nothing (punctuation only) gives a short
// pause, so the item stays playable.
QByteArray levelAndEncode(Pcm pcm, QString *error);

// Part of every cache key of a spoken clip: change it whenever the clean-up changes.
QString processingDescription();

// Speaks input with the voice on the calling thread (in the program: the speech thread) and
// encodes it; a silent result is spoken again after the voice is read afresh. Input with no
// letter or digit gives the short pause; one that stays silent is an error.
QByteArray speakMp3(const QString &input, const QString &voice, QString *error);

} // namespace SpokenClip
