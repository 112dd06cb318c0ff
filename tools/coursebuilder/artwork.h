#pragma once

#include <QByteArray>
#include <QString>

// The games' pictures and icons, rendered from the course's SVG (or PNG, JPEG) sources into
// what the resource database holds. A missing source is drawn here instead, so the games
// always have their 25 pictures and 15 icons.
namespace Artwork {

inline constexpr int kIconSize = 64;
inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 600;
inline constexpr int kJpegQuality = 90;
// Bump when rendering or the placeholders change.
inline constexpr int kVersion = 1;

// A Windows .ico file with one 64×64 image. number counts from 1; source may be empty.
QByteArray icon(const QString &source, int number, QString *error);
// A JPEG of 800×600: the source scaled to cover the frame, centred.
QByteArray picture(const QString &source, int number, QString *error);

} // namespace Artwork
