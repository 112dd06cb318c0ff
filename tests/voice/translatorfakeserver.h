#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// A translation server stand-in on 127.0.0.1 (never any other address): it keeps every
// request as it came over the wire and answers with a canned response, or not at all.
class TranslatorFakeServer : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        Answer,
        Silent, // reads the request and never answers
        CloseAtOnce,
        Endless, // answers with `answer`, then with `more` again and again, never closing
    };

    TranslatorFakeServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                if (mode == Mode::CloseAtOnce) {
                    socket->disconnectFromHost();
                    continue;
                }
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            }
        });
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }

    static QByteArray response(int status, const QByteArray &contentType, const QByteArray &body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
               "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    }

    Mode mode = Mode::Answer;
    QByteArray answer = response(200, "text/plain", "");
    QByteArray more;
    QList<QByteArray> requests; // head and body of each request

signals:
    void requestReceived();

private:
    void readFrom(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        requests << buffer;
        buffer.clear();
        emit requestReceived();
        if (mode == Mode::Answer) {
            socket->write(answer);
            socket->disconnectFromHost();
        } else if (mode == Mode::Endless) {
            // Another piece each time the last one has gone out, until the client leaves.
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0)
                    socket->write(more);
            });
            socket->write(answer);
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
