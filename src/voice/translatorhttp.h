#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

class Clock;
class QAbstractSocket;
class Timer;

// One HTTP/1.1 request as it goes on the wire. The request target is sent byte for byte:
// the translator's text is percent-encoded in full and must not be normalised on the way.
struct HttpRequest
{
    QByteArray method = "GET";
    bool tls = false;
    QString host;
    quint16 port = 80;
    QByteArray target = "/"; // path and query, already encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray wire() const;
};

struct HttpResponse
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Reads one HTTP/1.1 response as its bytes arrive, each byte once. Everything is bounded:
// the head, a chunk-size line, and the body (Content-Length, chunked or up to the close);
// a malformed head or chunk size ends the reading at once.
class HttpResponseParser
{
public:
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 1024 * 1024;

    enum class State
    {
        Reading,
        Done,
        Bad,
        TooLarge,
    };

    // Takes the next bytes; the state after them. Bytes after the end are ignored.
    State feed(QByteArrayView data);
    // The server has closed: a body without a length ends here, a cut-off one is kept
    // as far as it came (the backend then finds it unreadable).
    State close();
    State state() const { return m_state; }
    const HttpResponse &response() const { return m_response; }

private:
    enum class Stage
    {
        Head,
        Body,      // Content-Length or up to the close
        ChunkSize, // a chunk-size line
        ChunkData,
        ChunkEnd, // the CRLF after a chunk's data
        Trailer,
    };

    bool parseHead();
    bool parseChunkSize(QByteArrayView line);
    State setState(State state) { return m_state = state; }
    // Takes bytes up to and including the next LF into m_line; false when it has not come.
    bool takeLine(QByteArrayView data, qsizetype *at, qsizetype limit, bool *tooLong);

    State m_state = State::Reading;
    Stage m_stage = Stage::Head;
    QByteArray m_head;
    QByteArray m_line;
    qint64 m_length = -1; // Content-Length, when there is one
    qint64 m_chunkLeft = 0;
    HttpResponse m_response;
};

// Parses "http://host:port/base" or "https://…"; false when the text is no such address.
// `basePath` is the path without a trailing '/'.
bool parseServiceAddress(const QString &address, bool *tls, QString *host, quint16 *port,
                         QByteArray *basePath);

// One exchange with a server over a plain or TLS socket, with "Connection: close": the
// answer ends when the server closes or its Content-Length has arrived (chunked bodies
// are joined). The timeout runs on the clock and covers the whole exchange; every read
// handles only what has come and returns to the event loop, so a server that never stops
// sending cannot hold the timeout off, and an answer larger than
// HttpResponseParser::kMaxBodyBytes ends the exchange.
// User-interface thread; the result comes through the event loop, never inside send().
class HttpExchange : public QObject
{
    Q_OBJECT

public:
    enum class Failure
    {
        None,
        Unreachable, // no connection (refused, unknown host, TLS not available or refused)
        TimedOut,
        BadAnswer, // the connection ended without a readable HTTP answer
        TooLarge,  // the answer is larger than any translation
    };

    HttpExchange(Clock &clock, int timeoutMs, QObject *parent = nullptr);
    ~HttpExchange() override;

    void send(const HttpRequest &request);
    void abort();
    bool isBusy() const { return m_busy; }

signals:
    void answered(const HttpResponse &response);
    void failed(HttpExchange::Failure failure, const QString &detail);

private:
    void finish();
    void fail(Failure failure, const QString &detail);
    void dropSocket();
    void read();
    // Reports the parser's state when it is final.
    bool settle(HttpResponseParser::State state);

    Clock &m_clock;
    int m_timeoutMs;
    std::unique_ptr<Timer> m_timer;
    QAbstractSocket *m_socket = nullptr;
    HttpResponseParser m_parser;
    bool m_receivedAny = false;
    QByteArray m_wire;
    bool m_busy = false;
};
