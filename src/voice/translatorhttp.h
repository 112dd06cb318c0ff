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

// Parses "http://host:port/base" or "https://…"; false when the text is no such address.
// `basePath` is the path without a trailing '/'.
bool parseServiceAddress(const QString &address, bool *tls, QString *host, quint16 *port,
                         QByteArray *basePath);

// One exchange with a server over a plain or TLS socket, with "Connection: close": the
// answer ends when the server closes or its Content-Length has arrived (chunked bodies
// are joined). The timeout runs on the clock and covers the whole exchange.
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
    // Complete when the head is in and the body is whole; `closed`: the server has closed.
    bool tryParse(bool closed, HttpResponse *response);

    Clock &m_clock;
    int m_timeoutMs;
    std::unique_ptr<Timer> m_timer;
    QAbstractSocket *m_socket = nullptr;
    QByteArray m_received;
    QByteArray m_wire;
    bool m_busy = false;
};
