/*
 * Drives HttpResponseParser through a table of responses, each fed whole and then one byte at a
 * time, optionally followed by close(). The state returned by the last feed or close must match
 * the case; status and body are checked only for Done. The cases cover Content-Length, chunked
 * bodies with extensions and trailers, bodies read to the close, and a 100 Continue before the
 * real answer. They also cover the body and head size limits and malformed status lines, lengths
 * and chunk sizes.
 */
#include "voice/translatorhttp.h"

#include <gtest/gtest.h>

namespace {

// The response parser takes the bytes as they come: whole, or one at a time, the outcome is
// the same.
TEST(HttpResponseParserTest, ReadsEachByteOnceAndStopsAtTheFirstFault)
{
    using S = HttpResponseParser::State;
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // A body of exactly kMaxBodyBytes. The "exactly the largest body" case writes its length as
    // 1048576, so it matches only while the limit has that value.
    const QByteArray oneMb(HttpResponseParser::kMaxBodyBytes, 'a');
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool closed; // the server closes after the bytes
        S state;
        int status;
        QByteArray body;
    };
    // Chunk sizes are hex. "100001" is 1048577 bytes, one past 1048576, and 0x80000 plus 0x80001
    // passes it by the same one byte across two chunks.
    const Case cases[] = {
        {"a length", ok + "Content-Length: 5\r\n\r\nciao!", false, S::Done, 200, "ciao!"},
        {"bytes after the length are left", ok + "Content-Length: 2\r\n\r\nciao", false, S::Done, 200, "ci"},
        {"an empty body", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", false, S::Done, 204, ""},
        {"chunks", chunked + "4\r\nWiki\r\n5;name=v\r\npedia\r\n0\r\nX-Trailer: 1\r\n\r\n", false, S::Done,
         200, "Wikipedia"},
        {"upper-case hex", chunked + "A\r\n0123456789\r\n0\r\n\r\n", false, S::Done, 200, "0123456789"},
        {"to the close", ok + "\r\nciao", true, S::Done, 200, "ciao"},
        {"a length cut short by the close", ok + "Content-Length: 10\r\n\r\nciao", true, S::Done, 200,
         "ciao"},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok",
         false, S::Done, 200, "ok"},
        {"exactly the largest body", ok + "Content-Length: 1048576\r\n\r\n" + oneMb, false, S::Done, 200,
         oneMb},
        {"a negative chunk size", chunked + "-6\r\nabcdef\r\n0\r\n\r\n", false, S::Bad, 200, ""},
        {"a signed chunk size", chunked + "+6\r\nabcdef\r\n0\r\n\r\n", false, S::Bad, 200, ""},
        {"a chunk size in C", chunked + "0x6\r\nabcdef\r\n0\r\n\r\n", false, S::Bad, 200, ""},
        {"no chunk size", chunked + "\r\nabcdef\r\n0\r\n\r\n", false, S::Bad, 200, ""},
        {"nine hex digits", chunked + "100000000\r\n", false, S::Bad, 200, ""},
        {"a chunk-size line without end", chunked + QByteArray(2000, '1'), false, S::Bad, 200, ""},
        {"chunk data longer than its size", chunked + "2\r\nabc\r\n0\r\n\r\n", false, S::Bad, 200, ""},
        {"a chunk beyond the body limit", chunked + "100001\r\n", false, S::TooLarge, 200, ""},
        {"chunks beyond the body limit", chunked + "80000\r\n" + QByteArray(0x80000, 'a') + "\r\n80001\r\n",
         false, S::TooLarge, 200, ""},
        {"a length beyond the body limit", ok + "Content-Length: 1048577\r\n\r\n", false, S::TooLarge, 200,
         ""},
        {"a body to the close beyond the limit", ok + "\r\n" + oneMb + "a", false, S::TooLarge, 200, ""},
        {"a negative length", ok + "Content-Length: -1\r\n\r\n", false, S::Bad, 200, ""},
        {"a length with letters", ok + "Content-Length: 12abc\r\n\r\n", false, S::Bad, 200, ""},
        {"two different lengths", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false, S::Bad,
         200, ""},
        {"a head beyond its limit", ok + "X: " + QByteArray(HttpResponseParser::kMaxHeadBytes, 'a'), false,
         S::TooLarge, 200, ""},
        {"no HTTP at all", "SSH-2.0-OpenSSH\r\n\r\n", false, S::Bad, 0, ""},
        {"a four-digit status", "HTTP/1.1 2000 OK\r\n\r\n", false, S::Bad, 0, ""},
        {"a head cut short by the close", ok + "Content-Type: text/plain\r\n", true, S::Bad, 0, ""},
    };
    for (const Case &c : cases) {
        for (const bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? " (byte by byte)" : ""));
            HttpResponseParser parser;
            // Reading is the state the byte loop waits on; a case the server closes must stay in
            // it until close().
            S state = S::Reading;
            if (byteByByte) {
                // Feeding stops at the first state other than Reading, so bytes after a finished
                // or failed response are never passed in. The whole-buffer run must ignore them by
                // itself, as in "bytes after the length are left".
                for (qsizetype i = 0; i < c.bytes.size() && state == S::Reading; ++i)
                    state = parser.feed(QByteArrayView(c.bytes).sliced(i, 1));
            } else {
                state = parser.feed(c.bytes);
            }
            // close() turns a body read to the close, or one cut short, into Done, and a head cut
            // short into Bad.
            if (c.closed)
                state = parser.close();
            EXPECT_EQ(state, c.state);
            // A failed parse has no response worth comparing.
            if (c.state == S::Done) {
                EXPECT_EQ(parser.response().status, c.status);
                EXPECT_EQ(parser.response().body, c.body);
            }
        }
    }
}

} // namespace
