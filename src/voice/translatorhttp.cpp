/*
 * Carries one HTTP/1.1 request over a plain or TLS socket and reads its response as the bytes
 * arrive. HttpRequest::wire serialises the request with a Host header and Connection: close, and
 * parseServiceAddress splits a configured address into scheme, host, port and base path.
 * HttpExchange opens the socket in send and writes the bytes once the connection or TLS handshake
 * is up. It then feeds each readyRead's bytes to an HttpResponseParser and turns the parser's
 * final state, a socket error, the close or the timer into at most one answered or failed signal
 * per send. The busy flag is the shared guard: abort clears it, and every reporting path checks it
 * first, so events arriving after a result are ignored.
 */
#include "translatorhttp.h"

#include "base/clock.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

QByteArray HttpRequest::wire() const
{
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\n";
    // The Host header uses the ASCII-compatible form of the host. When toAce yields nothing, the
    // host's UTF-8 is used instead.
    QByteArray hostHeader = QUrl::toAce(host);
    if (hostHeader.isEmpty())
        hostHeader = host.toUtf8();
    // A host containing ':' is an IPv6 literal and gets brackets, as in "[::1]".
    if (host.contains(u':'))
        hostHeader = '[' + hostHeader + ']';
    // The port is written only when it differs from the scheme's default: http on 8080 gives
    // "Host: h:8080", while https on 443 gives just "Host: h".
    if ((tls && port != 443) || (!tls && port != 80))
        hostHeader += ':' + QByteArray::number(port);
    out += "Host: " + hostHeader + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // POST always carries a Content-Length, even 0 for an empty body; a GET without a body carries
    // none.
    if (!body.isEmpty() || method == "POST")
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Closing after one answer lets the exchange treat the server's close as the end of a body
    // that has no length.
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

bool parseServiceAddress(const QString &address, bool *tls, QString *host, quint16 *port,
                         QByteArray *basePath)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // A text without a host, or with any scheme other than http or https, is refused.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return false;
    *tls = scheme == u"https";
    *host = url.host();
    *port = quint16(url.port(*tls ? 443 : 80));
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    while (path.endsWith('/'))
        path.chop(1);
    *basePath = path;
    return true;
}

HttpExchange::HttpExchange(Clock &clock, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_timeoutMs(timeoutMs)
    , m_timer(std::make_unique<Timer>(clock, timeoutMs))
{
    connect(m_timer.get(), &Timer::timeout, this, [this] {
        // The timer stops itself on firing, so one timeout ends one exchange, and it fails only an
        // exchange still running.
        m_timer->stop();
        if (m_busy)
            fail(Failure::TimedOut, QString());
    });
}

HttpExchange::~HttpExchange()
{
    dropSocket();
}

void HttpExchange::dropSocket()
{
    if (!m_socket)
        return;
    // m_socket is cleared and the socket's connections to this object are cut before abort(), so
    // signals that abort may emit cannot reenter finish or fail. Deletion is deferred because this
    // can run inside one of the socket's own signal handlers.
    QAbstractSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// Ends the exchange silently and emits no signal.
void HttpExchange::abort()
{
    m_timer->stop();
    m_busy = false;
    dropSocket();
}

void HttpExchange::send(const HttpRequest &request)
{
    // Any earlier exchange is dropped first. The parser, the received flag and the wire bytes are
    // then reset, so nothing carries over from it.
    abort();
    m_busy = true;
    m_parser = {};
    m_receivedAny = false;
    m_wire = request.wire();
    // Started before connecting, so the timeout covers lookup, connection, TLS handshake and the
    // whole answer.
    m_timer->start(m_timeoutMs);

    if (request.tls) {
        if (!QSslSocket::supportsSsl()) {
            // The failure is queued so that failed never fires inside send. m_socket is still null
            // here, and the early return skips the socket setup below.
            QMetaObject::invokeMethod(
                this, [this] { fail(Failure::Unreachable, QStringLiteral("TLS")); }, Qt::QueuedConnection);
            return;
        }
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        // The request is written only after the handshake completes, never before it.
        connect(socket, &QSslSocket::encrypted, this, [this] { m_socket->write(m_wire); });
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            // Any TLS error fails the exchange, carrying the first error's text as detail.
            fail(Failure::Unreachable, errors.isEmpty() ? QString() : errors.first().errorString());
        });
        socket->connectToHostEncrypted(request.host, request.port);
    } else {
        auto *socket = new QTcpSocket(this);
        m_socket = socket;
        connect(socket, &QTcpSocket::connected, this, [this] { m_socket->write(m_wire); });
        socket->connectToHost(request.host, request.port);
    }
    // Qt buffers no more than this between two reads.
    m_socket->setReadBufferSize(256 * 1024);
    connect(m_socket, &QAbstractSocket::readyRead, this, &HttpExchange::read);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A remote close is the normal end under Connection: close.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            finish();
            return;
        }
        const bool connected = m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
        // Other errors end the answer once bytes have come or the socket is still connected;
        // before that they count as Unreachable.
        if (m_receivedAny || connected)
            finish();
        else
            fail(Failure::Unreachable, m_socket ? m_socket->errorString() : QString());
    });
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpExchange::finish);
}

void HttpExchange::read()
{
    // Bytes arriving after the exchange has ended are ignored.
    if (!m_busy || !m_socket)
        return;
    const QByteArray data = m_socket->readAll();
    if (data.isEmpty())
        return;
    m_receivedAny = true;
    // Each readyRead handles only what is buffered and returns to the event loop, so a server that
    // keeps sending cannot starve the timer.
    settle(m_parser.feed(data));
}

bool HttpExchange::settle(HttpResponseParser::State state)
{
    switch (state) {
    case HttpResponseParser::State::Reading:
        return false;
    case HttpResponseParser::State::Done: {
        // The response is copied before abort, so the exchange is idle when handlers run. A
        // handler may call send, which resets m_parser.
        const HttpResponse response = m_parser.response();
        abort();
        emit answered(response);
        return true;
    }
    case HttpResponseParser::State::Bad:
        fail(Failure::BadAnswer, QString());
        return true;
    case HttpResponseParser::State::TooLarge:
        fail(Failure::TooLarge, QString());
        return true;
    }
    return false;
}

void HttpExchange::finish()
{
    // Reached from disconnected, a remote close or another error, possibly more than once; only
    // the first call while busy does anything.
    if (!m_busy)
        return;
    if (m_socket) {
        // Bytes still buffered at the close are parsed first, since readyRead may not have
        // delivered them.
        const QByteArray rest = m_socket->readAll();
        if (!rest.isEmpty()) {
            m_receivedAny = true;
            if (settle(m_parser.feed(rest)))
                return;
        }
    }
    // A close with no byte at all is a failed connection, not an empty answer.
    if (!m_receivedAny) {
        fail(Failure::Unreachable, QString());
        return;
    }
    // Otherwise the parser decides: a body without length ends here, and an unfinished head
    // becomes BadAnswer.
    settle(m_parser.close());
}

void HttpExchange::fail(Failure failure, const QString &detail)
{
    if (!m_busy)
        return;
    abort();
    emit failed(failure, detail);
}

// The response parser.

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\r' || v.front() == '\n'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r' || v.back() == '\n'))
        v.chop(1);
    return v;
}

} // namespace

// Appends bytes up to and including the next LF to m_line, across calls, so a line split over two
// reads is joined. The limit counts bytes already held: with limit 2 and m_line "\r", a following
// "\n" fits, but "x\r\n" (1 + 3 = 4 bytes) is too long. When a line is too long, nothing is
// appended and at does not move.
bool HttpResponseParser::takeLine(QByteArrayView data, qsizetype *at, qsizetype limit, bool *tooLong)
{
    const qsizetype end = data.indexOf('\n', *at);
    const qsizetype take = (end < 0 ? data.size() : end + 1) - *at;
    if (m_line.size() + take > limit) {
        *tooLong = true;
        return false;
    }
    m_line.append(data.sliced(*at, take));
    *at += take;
    // A false return means all remaining bytes were taken and the caller waits for more.
    return end >= 0;
}

HttpResponseParser::State HttpResponseParser::feed(QByteArrayView data)
{
    qsizetype at = 0;
    // Loops until the bytes run out or a final state is reached; any later bytes in the same call
    // are ignored.
    while (m_state == State::Reading && at < data.size()) {
        switch (m_stage) {
        case Stage::Head: {
            // The end of the head is looked for in the new bytes only (and the three before).
            const qsizetype from = std::max<qsizetype>(0, m_head.size() - 3);
            const qsizetype room = kMaxHeadBytes - m_head.size();
            // At most kMaxHeadBytes are ever held in m_head.
            const qsizetype take = std::min(room, data.size() - at);
            m_head.append(data.sliced(at, take));
            const qsizetype end = m_head.indexOf("\r\n\r\n", from);
            if (end < 0) {
                // A head that reaches 64 KiB without a blank line is TooLarge, not Bad.
                if (m_head.size() >= kMaxHeadBytes)
                    return setState(State::TooLarge);
                at += take;
                break;
            }
            // Bytes after the head belong to the body.
            at += take - (m_head.size() - (end + 4));
            m_head.truncate(end + 4);
            // parseHead may itself set Done (Content-Length 0) or TooLarge; the loop condition
            // then stops at once.
            if (!parseHead())
                return setState(State::Bad);
            break;
        }
        case Stage::Body: {
            // With a Content-Length, only its remaining bytes are taken and anything after them is
            // ignored. Without one, every byte goes to the body until close().
            const qsizetype left =
                m_length >= 0 ? qsizetype(m_length) - m_response.body.size() : data.size() - at;
            const qsizetype take = std::min(left, data.size() - at);
            // Checked before appending, so the body never exceeds kMaxBodyBytes, whether or not a
            // length was stated.
            if (m_response.body.size() + take > kMaxBodyBytes)
                return setState(State::TooLarge);
            m_response.body.append(data.sliced(at, take));
            at += take;
            if (m_length >= 0 && m_response.body.size() == m_length)
                return setState(State::Done);
            break;
        }
        case Stage::ChunkSize: {
            bool tooLong = false;
            if (!takeLine(data, &at, 1024, &tooLong)) {
                if (tooLong)
                    return setState(State::Bad);
                break;
            }
            const bool ok = parseChunkSize(m_line);
            m_line.clear();
            if (!ok)
                return setState(State::Bad);
            // The stated chunk size is checked against the body limit before any of its data is
            // read.
            if (m_response.body.size() + m_chunkLeft > kMaxBodyBytes)
                return setState(State::TooLarge);
            // A zero size ends the data, and the trailer lines follow.
            m_stage = m_chunkLeft == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::ChunkData: {
            const qsizetype take = std::min<qsizetype>(qsizetype(m_chunkLeft), data.size() - at);
            m_response.body.append(data.sliced(at, take));
            at += take;
            m_chunkLeft -= take;
            if (m_chunkLeft == 0)
                m_stage = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkEnd: {
            bool tooLong = false;
            // The line after a chunk's data must be CRLF or a lone LF. The limit of 2 rejects data
            // that runs longer than the stated chunk size.
            if (!takeLine(data, &at, 2, &tooLong)) {
                if (tooLong)
                    return setState(State::Bad);
                break;
            }
            const bool ok = m_line == "\r\n" || m_line == "\n";
            m_line.clear();
            if (!ok)
                return setState(State::Bad);
            m_stage = Stage::ChunkSize;
            break;
        }
        case Stage::Trailer: {
            bool tooLong = false;
            // Trailer fields are skipped; the first blank line ends the response.
            if (!takeLine(data, &at, kMaxHeadBytes, &tooLong)) {
                if (tooLong)
                    return setState(State::TooLarge);
                break;
            }
            const bool last = trimmed(m_line).isEmpty();
            m_line.clear();
            if (last)
                return setState(State::Done);
            break;
        }
        }
    }
    return m_state;
}

HttpResponseParser::State HttpResponseParser::close()
{
    if (m_state != State::Reading)
        return m_state;
    // An answer that is no HTTP, or whose head never ended.
    if (m_stage == Stage::Head)
        return setState(State::Bad);
    // A chunked body cut off mid-chunk also ends as Done, holding the data received so far.
    return setState(State::Done);
}

bool HttpResponseParser::parseHead()
{
    // Splits the head at LF and reads the status line: "HTTP/1.1 200 OK" gives code 200. A status
    // that is not three characters, not a number or below 100 makes the head Bad.
    const QList<QByteArray> lines = m_head.split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/") || status[1].size() != 3)
        return false;
    bool ok = false;
    const int code = status[1].toInt(&ok);
    if (!ok || code < 100)
        return false;
    // Reset here so that fields from an interim 1xx head do not survive into the final one.
    m_response = {};
    m_response.status = code;
    m_length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            // Accepts only plain digits, at most 18 of them, so the value fits qint64. Repeated
            // Content-Length headers must agree: 5 and 5 is accepted, but 5 and 6 is Bad.
            if (value.isEmpty() || value.size() > 18 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            const qint64 length = value.toLongLong();
            if (m_length >= 0 && m_length != length)
                return false;
            m_length = length;
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            chunked = true;
        } else if (name == "content-type") {
            m_response.contentType = value;
        }
    }
    // Emptied so a head following a 1xx answer starts fresh.
    m_head.clear();
    // An interim answer (100 Continue) is followed by the real one.
    if (code < 200) {
        m_stage = Stage::Head;
        return true;
    }
    if (chunked) {
        // Chunked wins over a Content-Length in the same head.
        m_length = -1;
        m_stage = Stage::ChunkSize;
        return true;
    }
    // A stated length over 1 MiB is refused before any body byte is read.
    if (m_length > kMaxBodyBytes) {
        m_state = State::TooLarge;
        return true;
    }
    m_stage = Stage::Body;
    // A zero length finishes at once, as for an empty 200.
    if (m_length == 0)
        m_state = State::Done;
    return true;
}

bool HttpResponseParser::parseChunkSize(QByteArrayView line)
{
    // "1a2b" with optional extensions after ';': hexadecimal digits only, no sign, no
    // more than fit a body we would take.
    QByteArrayView size = line;
    if (const qsizetype semicolon = size.indexOf(';'); semicolon >= 0)
        size = size.first(semicolon);
    size = trimmed(size);
    // At most eight hex digits keeps the size below 4 GiB, and the caller then checks it against
    // the body limit.
    if (size.isEmpty() || size.size() > 8 || !std::all_of(size.begin(), size.end(), isHexDigit))
        return false;
    bool ok = false;
    m_chunkLeft = size.toLongLong(&ok, 16);
    return ok;
}
