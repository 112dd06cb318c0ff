/*
 * Plays a named effect sound from the program folder on one player: the name becomes a path, an
 * optional check may skip everything, and the player may be stopped or closed before loading.
 */
#include "effects.h"

#include "playback.h"
#include "settings/programfolder.h"

#include <QFileInfo>

namespace EffectSound {

QString path(const QString &name)
{
    return ProgramFolder::file(name);
}

bool play(SoundPlay &player, int number, const QString &name, Check check, Before before)
{
    const QString file = path(name);
    if (check == Check::IfExists && !QFileInfo(file).isFile())
        return false;
    // Stop comes before Close, so StopAndClose does both in that order.
    if (before != Before::Nothing)
        player.Stop(number);
    if (before == Before::StopAndClose)
        player.Close(number);
    if (!player.LoadFile(number, file))
        return false;
    player.Play(number);
    return true;
}

} // namespace EffectSound
