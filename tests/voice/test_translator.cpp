/*
 * Tests for the translation service client, run against a fake HTTP server on the local host. The
 * fixture writes the service kind, address and an 8-second timeout into settings and builds a
 * TranslationService from them, with spies on its translated and failed signals. The tests cover
 * percent-encoding, the request formats and language codes of the TranslatorV2 and LibreTranslate
 * kinds, error and malformed answers, timeouts on the program clock, bad settings and the
 * reachability check.
 */
#include "settings/inifile.h"
#include "testsupport.h"
#include "translatorfakeserver.h"
#include "voice/translator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

namespace TK = Keys::Translate;

QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Every UTF-8 byte becomes %XX with upper-case hex, unreserved characters included: "Ab9" gives
// %41%62%39, "-._~" gives %2D%2E%5F%7E, and é gives the two bytes %C3%A9.
TEST(TranslatorEncoding, EveryByteIsPercentEncoded)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"Ab9", "%41%62%39"},
        {"a b,c!", "%61%20%62%2C%63%21"},
        {"perché?", "%70%65%72%63%68%C3%A9%3F"},
        {"你好", "%E4%BD%A0%E5%A5%BD"},
        {"l’ho&x=1", "%6C%E2%80%99%68%6F%26%78%3D%31"},
        {"-._~", "%2D%2E%5F%7E"},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(percentEncodeEveryByte(t(text)), QByteArray(encoded)) << text;
}

class TranslatorTest : public ::testing::Test
{
protected:
    // Settings are read once when the service is built, so any AppId or ApiKey a test writes has
    // to be written before calling this.
    std::unique_ptr<TranslationService> service(const char *kind, const QString &address)
    {
        program.settings.write(TK::Service, t(kind));
        program.settings.write(TK::Address, address);
        program.settings.write(TK::TimeoutMs, 8000);
        auto s =
            std::make_unique<TranslationService>(program.clock, TranslationSettings::read(program.settings));
        // The spies are attached right after construction, before any translate call, so no
        // emission is missed.
        translated = std::make_unique<QSignalSpy>(s.get(), &TranslationService::translated);
        failed = std::make_unique<QSignalSpy>(s.get(), &TranslationService::failed);
        return s;
    }

    // The event loop runs until the service has answered either way.
    bool waitForOutcome()
    {
        // Up to 100 waits of 50 ms, about five seconds; each wait runs the event loop, and either
        // spy getting a signal ends it.
        for (int i = 0; i < 100 && translated->isEmpty() && failed->isEmpty(); ++i)
            translated->wait(50);
        return !translated->isEmpty() || !failed->isEmpty();
    }

    // The failure text is the first argument of the first failed emission, or empty when there was
    // none.
    QString failure() const { return failed->isEmpty() ? QString() : failed->first().first().toString(); }

    TestProgram program;
    TranslatorFakeServer server;
    std::unique_ptr<QSignalSpy> translated;
    std::unique_ptr<QSignalSpy> failed;
};

TEST_F(TranslatorTest, TheOriginalServiceIsAskedWithEveryByteEncodedAndItsXmlRead)
{
    // The AppId "my id&more" must come out as my%20id%26more in the query, so an & inside it
    // cannot split the parameters.
    program.settings.write(TK::AppId, t("my id&more"));
    server.answer = TranslatorFakeServer::response(
        200, "application/xml",
        t("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">早上好，朋友们！</string>")
            .toUtf8());
    auto s = service("TranslatorV2", server.address() + QStringLiteral("/"));
    s->translate(t("Ciao, è qui!"), QStringLiteral("it"), QStringLiteral("zh-CHS"));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(translated->size(), 1) << qPrintable(failure());
    EXPECT_EQ(translated->first().first().toString(), t("早上好，朋友们！"));

    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests.first();
    // The text is encoded byte by byte while from and to are sent as they stand, and the Host
    // header carries the fake server's port.
    EXPECT_TRUE(
        request.startsWith("GET /V2/http.svc/Translate?appId=my%20id%26more"
                           "&text=%43%69%61%6F%2C%20%C3%A8%20%71%75%69%21&from=it&to=zh-CHS HTTP/1.1\r\n"))
        << request.constData();
    const QByteArray host = "\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n";
    EXPECT_TRUE(request.contains(host));
}

TEST_F(TranslatorTest, ALibreTranslateServerGetsJsonWithItsOwnLanguageCodes)
{
    // Each case maps the program's language codes to the server's: zh-CHS becomes zh, zh-CHT
    // becomes zt, and it stays it.
    struct Case
    {
        const char *from;
        const char *to;
        const char *source;
        const char *target;
        const char *apiKey;
    };
    const Case cases[] = {
        {"it", "zh-CHS", "it", "zh", ""},
        {"zh-CHT", "it", "zt", "it", "secret-key"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        server.requests.clear();
        program.settings.write(TK::ApiKey, t(c.apiKey));
        server.answer = TranslatorFakeServer::response(200, "application/json",
                                                       t("{\"translatedText\":\"你好 «ciao»\"}").toUtf8());
        // The address path "/lt/" is kept, so the request goes to /lt/translate.
        auto s = service("LibreTranslate", server.address() + QStringLiteral("/lt/"));
        s->translate(t("Buongiorno a tutti"), t(c.from), t(c.to));
        ASSERT_TRUE(waitForOutcome());
        ASSERT_EQ(translated->size(), 1) << qPrintable(failure());
        EXPECT_EQ(translated->first().first().toString(), t("你好 «ciao»"));

        ASSERT_EQ(server.requests.size(), 1);
        const QByteArray request = server.requests.first();
        EXPECT_TRUE(request.startsWith("POST /lt/translate HTTP/1.1\r\n")) << request.constData();
        EXPECT_TRUE(request.contains("\r\nContent-Type: application/json\r\n"));
        const QJsonObject body =
            QJsonDocument::fromJson(request.mid(request.indexOf("\r\n\r\n") + 4)).object();
        EXPECT_EQ(body.value(QStringLiteral("q")).toString(), t("Buongiorno a tutti"));
        EXPECT_EQ(body.value(QStringLiteral("source")).toString(), t(c.source));
        EXPECT_EQ(body.value(QStringLiteral("target")).toString(), t(c.target));
        EXPECT_EQ(body.value(QStringLiteral("format")).toString(), t("text"));
        // api_key appears in the JSON body only when the configured key is not empty.
        EXPECT_EQ(body.contains(QStringLiteral("api_key")), *c.apiKey != 0);
        if (*c.apiKey) {
            EXPECT_EQ(body.value(QStringLiteral("api_key")).toString(), t(c.apiKey));
        }
    }
}

TEST_F(TranslatorTest, ErrorPagesAndBrokenAnswersGiveAClearMessage)
{
    struct Case
    {
        const char *kind;
        QByteArray answer;
        const char *message; // a part of the message
    };
    // An HTML error page is reported by its HTTP status, a JSON error by its own text, and a 200
    // answer without a translation as unrecognised; the last case ends its body well short of the
    // stated Content-Length of 100.
    const Case cases[] = {
        {"TranslatorV2",
         TranslatorFakeServer::response(500, "text/html", "<html><body>Internal error</body></html>"),
         "HTTP 500"},
        {"LibreTranslate",
         TranslatorFakeServer::response(502, "text/html", "<html><body>Bad gateway</body></html>"),
         "HTTP 502"},
        {"LibreTranslate",
         TranslatorFakeServer::response(400, "application/json", "{\"error\":\"Invalid request: target\"}"),
         "Invalid request: target"},
        {"TranslatorV2", TranslatorFakeServer::response(200, "text/plain", "not xml at all"), "无法识别"},
        {"LibreTranslate", TranslatorFakeServer::response(200, "application/json", "{\"other\":1}"),
         "无法识别"},
        {"LibreTranslate", QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"transl"), "无法识别"},
    };
    // One AppId serves every case, so the TranslatorV2 cases fail on their answers and not on
    // missing settings.
    program.settings.write(TK::AppId, t("id"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        server.answer = c.answer;
        auto s = service(c.kind, server.address());
        s->translate(t("casa"), QStringLiteral("it"), QStringLiteral("zh-CHS"));
        ASSERT_TRUE(waitForOutcome());
        EXPECT_TRUE(translated->isEmpty());
        EXPECT_TRUE(failure().contains(t(c.message))) << qPrintable(failure());
    }
}

TEST_F(TranslatorTest, AServerThatNeverAnswersTimesOutOnTheClock)
{
    // In Silent mode the server takes the request and never replies, so only the timeout can end
    // the exchange.
    server.mode = TranslatorFakeServer::Mode::Silent;
    QSignalSpy received(&server, &TranslatorFakeServer::requestReceived);
    for (const char *kind : {"TranslatorV2", "LibreTranslate"}) {
        SCOPED_TRACE(kind);
        program.settings.write(TK::AppId, t("id"));
        auto s = service(kind, server.address());
        const int before = received.size();
        s->translate(t("casa"), QStringLiteral("it"), QStringLiteral("zh-CHS"));
        EXPECT_TRUE(s->isBusy());
        // The clock is advanced only after the server has the request, so the timeout is measured
        // from a request that was sent.
        while (received.size() == before && received.wait(5000)) {
        }
        ASSERT_GT(received.size(), before);
        // With a timeout of 8000 ms, 7999 ms still leaves the exchange waiting and one more
        // millisecond fails it, with a message giving 8 seconds.
        program.clock.advance(7999);
        EXPECT_TRUE(failed->isEmpty());
        program.clock.advance(1);
        ASSERT_EQ(failed->size(), 1);
        EXPECT_EQ(failure(), t("翻译服务在 8 秒内没有回答，请稍后再试。"));
        EXPECT_FALSE(s->isBusy());
    }
}

TEST_F(TranslatorTest, NoServiceOrNoSettingsAreReportedWithoutARequest)
{
    // Listening on port 0 and closing again yields a local port with nothing behind it.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    struct Case
    {
        const char *kind;
        QString address;
        const char *appId;
        const char *message;
    };
    // The cases are a refused connection for each kind, TranslatorV2 without an AppId, a non-HTTP
    // scheme, and text that is no address; each failure is reported by its own words.
    const Case cases[] = {
        {"LibreTranslate", nobody, "", "无法连接翻译服务（"},
        {"TranslatorV2", nobody, "id", "无法连接翻译服务（"},
        {"TranslatorV2", server.address(), "", "AppId"},
        {"LibreTranslate", t("ftp://127.0.0.1/"), "", "地址"},
        {"TranslatorV2", t("not an address"), "id", "地址"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        program.settings.write(TK::AppId, t(c.appId));
        auto s = service(c.kind, c.address);
        s->translate(t("casa"), QStringLiteral("it"), QStringLiteral("zh-CHS"));
        // Failures are delivered later and never inside translate(), so callers can connect after
        // the call without losing the signal.
        EXPECT_TRUE(failed->isEmpty()) << "never inside the call";
        ASSERT_TRUE(waitForOutcome());
        EXPECT_TRUE(failure().contains(t(c.message))) << qPrintable(failure());
    }
    // None of the cases reached the working fake server, including the one whose address pointed
    // at it but had no AppId.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(TranslatorTest, TheReachabilityCheckAsksTheConfiguredService)
{
    // Even a 404 page counts as reachable, because any HTTP answer shows the service is there; for
    // LibreTranslate the check is a GET of /languages.
    server.answer = TranslatorFakeServer::response(404, "text/html", "<html>no</html>");
    auto s = service("LibreTranslate", server.address());
    QSignalSpy reach(s.get(), &TranslationService::reachability);
    s->checkReachable();
    ASSERT_TRUE(reach.wait(5000));
    EXPECT_TRUE(reach.first().first().toBool()) << "any answer means the service is there";
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests.first().startsWith("GET /languages HTTP/1.1"));

    // A server that drops the connection makes the check report false.
    server.mode = TranslatorFakeServer::Mode::CloseAtOnce;
    reach.clear();
    s->checkReachable();
    ASSERT_TRUE(reach.wait(5000));
    EXPECT_FALSE(reach.first().first().toBool());
}

// Answers that are malformed or never end: each ends the exchange with its message, at
// once, without holding up the window.
TEST_F(TranslatorTest, MalformedAndEndlessAnswersEndTheExchange)
{
    const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                   "Transfer-Encoding: chunked\r\n\r\n";
    struct Case
    {
        const char *what;
        TranslatorFakeServer::Mode mode;
        QByteArray answer;
        QByteArray more;
        const char *message;
    };
    // A negative chunk size and one of 20 hex digits, too large for any 64-bit count, both end as
    // an incomplete answer. Chunks of 0x10000 bytes that never end, a body without length, and
    // header lines of 1000 filler bytes each end as an answer too large.
    const Case cases[] = {
        {"negative chunk size",
         TranslatorFakeServer::Mode::Answer,
         chunkedHead + "-6\r\n{\"translatedText\":1}\r\n0\r\n\r\n",
         {},
         "翻译服务的回答不完整，没有得到译文。"},
        {"chunk size beyond any number",
         TranslatorFakeServer::Mode::Answer,
         chunkedHead + "ffffffffffffffffffff\r\nabc\r\n0\r\n\r\n",
         {},
         "翻译服务的回答不完整，没有得到译文。"},
        {"chunks that never end", TranslatorFakeServer::Mode::Endless, chunkedHead,
         "10000\r\n" + QByteArray(0x10000, 'a') + "\r\n", "翻译服务的回答太大，不像是译文，没有采用。"},
        {"a body without a length that never ends", TranslatorFakeServer::Mode::Endless,
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", QByteArray(0x10000, 'a'),
         "翻译服务的回答太大，不像是译文，没有采用。"},
        {"a head that never ends", TranslatorFakeServer::Mode::Endless, "HTTP/1.1 200 OK\r\n",
         "X-Filler: " + QByteArray(1000, 'a') + "\r\n", "翻译服务的回答太大，不像是译文，没有采用。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.mode = c.mode;
        server.answer = c.answer;
        server.more = c.more;
        // After every case the service is no longer busy, so it can take the next request.
        auto s = service("LibreTranslate", server.address());
        s->translate(t("casa"), QStringLiteral("it"), QStringLiteral("zh-CHS"));
        ASSERT_TRUE(waitForOutcome());
        EXPECT_TRUE(translated->isEmpty());
        EXPECT_EQ(failure(), t(c.message));
        EXPECT_FALSE(s->isBusy());
    }
}

} // namespace
