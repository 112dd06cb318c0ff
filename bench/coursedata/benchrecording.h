#pragma once

#include <QByteArray>

// A stand-in for a stored recording: 10 KB of bytes that differ by `seed`, as incompressible to
// the page cipher as a real MP3 clip.
inline QByteArray benchRecording(int seed)
{
    QByteArray bytes(10 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + seed * 7) & 0xff);
    return bytes;
}
