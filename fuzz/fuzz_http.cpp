// The translation client's response parser, fed in pieces as a socket would: the first byte
// sets the size of the pieces, and the answer ends with the server closing.
#include "voice/translatorhttp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    HttpResponseParser parser;
    HttpResponseParser::State state = HttpResponseParser::State::Reading;
    for (qsizetype at = 0; at < bytes.size() && state == HttpResponseParser::State::Reading; at += piece)
        state = parser.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    parser.close();
    if (parser.response().body.size() > HttpResponseParser::kMaxBodyBytes)
        __builtin_trap();
    return 0;
}
