/*
 * Plays sound bytes from a database field through a player: removeHandOver and writeHandOver are
 * the file steps that PlaySoundField arranges around stopping the player, loading from the
 * hand-over file or, failing that, from memory, then applying volume and tempo and starting play.
 */
#include "soundfield.h"

#include "playback.h"
#include "settings/learnerfolder.h"

#include <QFile>
#include <QFileInfo>

QString soundFieldFile()
{
    return LearnerFolder::locate(QStringLiteral("Temp\\Sound.mp3"));
}

namespace {

void removeHandOver(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    // Owner read and write permission is added first, so a read-only leftover file can still be
    // removed.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
    QFile::remove(path);
}

bool writeHandOver(const QString &path, const QByteArray &field)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write, or an error reported once close() flushes, counts as failure, so a partly
    // written file is not loaded.
    const bool written = file.write(field) == field.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace

SoundFieldRoute PlaySoundField(SoundPlay &play, int player, const QByteArray &field,
                               std::optional<int> volume, std::optional<double> tempo)
{
    if (play.GetState(player) != SoundPlay::Idle) {
        play.Stop(player);
        play.Close(player);
    }
    const QString path = soundFieldFile();
    // The file of the previous sound goes even when there is nothing new to write.
    removeHandOver(path);
    if (field.isEmpty())
        return SoundFieldRoute::Nothing;

    SoundFieldRoute route = SoundFieldRoute::Nothing;
    // If writing fails LoadFile is never tried; if LoadFile fails the written file stays on disk
    // and the field is loaded from memory.
    if (writeHandOver(path, field) && play.LoadFile(player, path))
        route = SoundFieldRoute::FromFile;
    else if (play.LoadMemory(player, field))
        route = SoundFieldRoute::FromMemory;
    else
        return SoundFieldRoute::Nothing;

    if (volume)
        play.SetVolume(player, *volume);
    if (tempo)
        play.SetTempo(player, *tempo);
    play.Play(player);
    return route;
}
