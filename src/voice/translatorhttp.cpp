#include "translatorhttp.h"

#include "base/clock.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

QByteArray HttpRequest::wire() const
{
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\n";
    QByteArray hostHeader = QUrl::toAce(host);
    if (hostHeader.isEmpty())
        hostHeader = host.toUtf8();
    if (host.contains(u':'))
        hostHeader = '[' + hostHeader + ']';
    if ((tls && port != 443) || (!tls && port != 80))
        hostHeader += ':' + QByteArray::number(port);
    out += "Host: " + hostHeader + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    if (!body.isEmpty() || method == "POST")
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

bool parseServiceAddress(const QString &address, bool *tls, QString *host, quint16 *port,
                         QByteArray *basePath)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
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
    QAbstractSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void HttpExchange::abort()
{
    m_timer->stop();
    m_busy = false;
    dropSocket();
}

void HttpExchange::send(const HttpRequest &request)
{
    abort();
    m_busy = true;
    m_received.clear();
    m_wire = request.wire();
    m_timer->start(m_timeoutMs);

    if (request.tls) {
        if (!QSslSocket::supportsSsl()) {
            QMetaObject::invokeMethod(
                this, [this] { fail(Failure::Unreachable, QStringLiteral("TLS")); }, Qt::QueuedConnection);
            return;
        }
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        connect(socket, &QSslSocket::encrypted, this, [this] { m_socket->write(m_wire); });
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            fail(Failure::Unreachable, errors.isEmpty() ? QString() : errors.first().errorString());
        });
        socket->connectToHostEncrypted(request.host, request.port);
    } else {
        auto *socket = new QTcpSocket(this);
        m_socket = socket;
        connect(socket, &QTcpSocket::connected, this, [this] { m_socket->write(m_wire); });
        socket->connectToHost(request.host, request.port);
    }
    connect(m_socket, &QAbstractSocket::readyRead, this, [this] {
        m_received += m_socket->readAll();
        HttpResponse response;
        if (tryParse(false, &response)) {
            abort();
            emit answered(response);
        }
    });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            finish();
            return;
        }
        const bool connected = m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
        if (!m_received.isEmpty() || connected)
            finish();
        else
            fail(Failure::Unreachable, m_socket ? m_socket->errorString() : QString());
    });
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpExchange::finish);
}

void HttpExchange::finish()
{
    if (!m_busy)
        return;
    if (m_socket)
        m_received += m_socket->readAll();
    HttpResponse response;
    if (tryParse(true, &response)) {
        abort();
        emit answered(response);
        return;
    }
    fail(m_received.isEmpty() ? Failure::Unreachable : Failure::BadAnswer, QString());
}

void HttpExchange::fail(Failure failure, const QString &detail)
{
    if (!m_busy)
        return;
    abort();
    emit failed(failure, detail);
}

bool HttpExchange::tryParse(bool closed, HttpResponse *response)
{
    const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = m_received.left(headEnd).split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/"))
        return closed; // an answer that is no HTTP: reported as unreadable once it ends
    bool ok = false;
    response->status = status[1].toInt(&ok);
    if (!ok)
        return false;
    qint64 length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            chunked = true;
        else if (name == "content-type")
            response->contentType = value;
    }
    const QByteArray body = m_received.mid(headEnd + 4);
    if (chunked) {
        QByteArray joined;
        qsizetype at = 0;
        for (;;) {
            const qsizetype lineEnd = body.indexOf("\r\n", at);
            if (lineEnd < 0)
                return closed ? (response->body = joined, true) : false;
            const qint64 size = body.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok)
                return closed;
            if (size == 0) {
                response->body = joined;
                return true;
            }
            if (body.size() < lineEnd + 2 + size)
                return closed ? (response->body = joined, true) : false;
            joined += body.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
    }
    if (length >= 0) {
        if (body.size() < length)
            return closed ? (response->body = body, true) : false;
        response->body = body.left(length);
        return true;
    }
    if (!closed)
        return false;
    response->body = body;
    return true;
}
