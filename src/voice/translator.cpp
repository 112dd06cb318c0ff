/*
 * Turns the translation settings into one of two backends and drives a translation through it:
 * TranslationSettings::read picks the backend kind and clamps the timeout,
 * TranslationBackend::make builds the matching backend, and TranslationService asks that backend
 * for an HttpRequest, sends it through an HttpExchange and hands the response back to the same
 * backend's read. The backends only build requests and interpret answers, while socket work and
 * timing stay in the exchanges. A second exchange carries the probe request, so a reachability
 * check does not abort a running translation. Results and messages leave only through the
 * service's signals, and setting errors are queued through the event loop rather than emitted
 * inside the call.
 */
#include "translator.h"

#include "settings/inifile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QXmlStreamReader>

TranslationSettings TranslationSettings::read(const IniFile &settings)
{
    TranslationSettings s;
    // Any value other than TranslatorV2, compared without regard to case, selects LibreTranslate;
    // an empty or misspelled value does too.
    const QString service = settings.read(Keys::Translate::Service).trimmed();
    s.kind = service.compare(QStringLiteral("TranslatorV2"), Qt::CaseInsensitive) == 0 ? Kind::TranslatorV2
                                                                                       : Kind::LibreTranslate;
    s.address = settings.read(Keys::Translate::Address).trimmed();
    s.appId = settings.read(Keys::Translate::AppId).trimmed();
    s.apiKey = settings.read(Keys::Translate::ApiKey).trimmed();
    // Timeouts under one second are raised to 1000 ms: TimeoutMs=200 becomes 1000, while 15000
    // stays 15000. This also keeps the seconds shown by failureMessage at 1 or more.
    s.timeoutMs = std::max(1000, settings.read(Keys::Translate::TimeoutMs));
    return s;
}

std::unique_ptr<TranslationBackend> TranslationBackend::make(const TranslationSettings &settings)
{
    if (settings.kind == TranslationSettings::Kind::TranslatorV2)
        return std::make_unique<TranslatorV2Backend>(settings);
    return std::make_unique<LibreTranslateBackend>(settings);
}

// Encodes every UTF-8 byte, unreserved ones included, so "a é" becomes "%61%20%C3%A9". Each input
// byte gives exactly three output bytes, which is why three times the size is reserved.
QByteArray percentEncodeEveryByte(const QString &text)
{
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

namespace {

QString badAddress(const QString &address)
{
    return QStringLiteral("翻译服务的地址“%1”无效，请在设置文件 Config.ini 的 [Translate] 节中检查 Address。")
        .arg(address);
}

QString httpError(int status)
{
    return QStringLiteral("翻译服务返回了错误（HTTP %1），没有得到译文。").arg(status);
}

// Fills the scheme, host and port of a fresh request from the address and hands its path back
// through basePath. Returns null when the address is not an http or https URL with a host.
std::optional<HttpRequest> baseRequest(const QString &address, QByteArray *basePath)
{
    HttpRequest request;
    if (!parseServiceAddress(address, &request.tls, &request.host, &request.port, basePath))
        return std::nullopt;
    return request;
}

} // namespace

// The original service.

TranslatorV2Backend::TranslatorV2Backend(TranslationSettings settings)
    : m_settings(std::move(settings))
{
}

std::optional<HttpRequest> TranslatorV2Backend::request(const QString &text, const QString &from,
                                                        const QString &to, QString *problem) const
{
    QByteArray base;
    std::optional<HttpRequest> request = baseRequest(m_settings.address, &base);
    if (!request) {
        *problem = badAddress(m_settings.address);
        return std::nullopt;
    }
    // Checked after the address, so a bad address is reported first; the service is never asked
    // without an application id.
    if (m_settings.appId.isEmpty()) {
        *problem = QStringLiteral(
            "没有设置翻译服务的应用ID，请在设置文件 Config.ini 的 [Translate] 节中填写 AppId。");
        return std::nullopt;
    }
    request->method = "GET";
    request->target = base + "/V2/http.svc/Translate?appId=" + QUrl::toPercentEncoding(m_settings.appId) +
                      "&text=" + percentEncodeEveryByte(text) + "&from=" + QUrl::toPercentEncoding(from) +
                      "&to=" + QUrl::toPercentEncoding(to);
    return request;
}

TranslationOutcome TranslatorV2Backend::read(const HttpResponse &response) const
{
    // A non-200 status is reported with its code before the body is looked at.
    if (response.status != 200)
        return {false, {}, httpError(response.status)};
    QXmlStreamReader xml(response.body);
    while (!xml.atEnd()) {
        // The first start element is the root, and its text (children's text included) is the
        // translation. An XML error inside it, or a body with no element at all, falls through to
        // the unrecognised-answer message.
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!xml.hasError())
                return {true, text, {}};
            break;
        }
    }
    return {false, {}, QStringLiteral("翻译服务的回答无法识别，没有得到译文。")};
}

// Any HTTP answer counts, so the address's root path is enough, and no appId is needed. A bad
// address yields null, which the service reports as unreachable.
std::optional<HttpRequest> TranslatorV2Backend::probe() const
{
    QByteArray base;
    std::optional<HttpRequest> request = baseRequest(m_settings.address, &base);
    if (request)
        request->target = base + '/';
    return request;
}

// LibreTranslate.

LibreTranslateBackend::LibreTranslateBackend(TranslationSettings settings)
    : m_settings(std::move(settings))
{
}

// Maps the lists' two Chinese codes to "zh" and "zt"; every other code, such as "it", passes
// unchanged.
QString LibreTranslateBackend::languageCode(const QString &listCode)
{
    if (listCode == u"zh-CHS")
        return QStringLiteral("zh");
    if (listCode == u"zh-CHT")
        return QStringLiteral("zt");
    return listCode;
}

std::optional<HttpRequest> LibreTranslateBackend::request(const QString &text, const QString &from,
                                                          const QString &to, QString *problem) const
{
    QByteArray base;
    std::optional<HttpRequest> request = baseRequest(m_settings.address, &base);
    if (!request) {
        *problem = badAddress(m_settings.address);
        return std::nullopt;
    }
    QJsonObject body{{QStringLiteral("q"), text},
                     {QStringLiteral("source"), languageCode(from)},
                     {QStringLiteral("target"), languageCode(to)},
                     {QStringLiteral("format"), QStringLiteral("text")}};
    // The key is sent only when it is set, so servers without keys receive no api_key field.
    if (!m_settings.apiKey.isEmpty())
        body.insert(QStringLiteral("api_key"), m_settings.apiKey);
    request->method = "POST";
    request->target = base + "/translate";
    request->headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request->body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request;
}

TranslationOutcome LibreTranslateBackend::read(const HttpResponse &response) const
{
    // The body is parsed whatever the status. A body that is not a JSON object gives an empty
    // object, so the status alone then decides between the HTTP message and the unrecognised one.
    const QJsonDocument json = QJsonDocument::fromJson(response.body);
    const QJsonObject object = json.object();
    // A translatedText string counts only with status 200. An "error" string is shown together
    // with the status, even when that status is 200.
    if (response.status == 200 && object.value(QStringLiteral("translatedText")).isString())
        return {true, object.value(QStringLiteral("translatedText")).toString(), {}};
    if (object.value(QStringLiteral("error")).isString())
        return {false,
                {},
                QStringLiteral("翻译服务拒绝了请求（HTTP %1）：%2")
                    .arg(response.status)
                    .arg(object.value(QStringLiteral("error")).toString())};
    if (response.status != 200)
        return {false, {}, httpError(response.status)};
    return {false, {}, QStringLiteral("翻译服务的回答无法识别，没有得到译文。")};
}

std::optional<HttpRequest> LibreTranslateBackend::probe() const
{
    QByteArray base;
    std::optional<HttpRequest> request = baseRequest(m_settings.address, &base);
    if (request)
        request->target = base + "/languages";
    return request;
}

// The service.

TranslationService::TranslationService(Clock &clock, const TranslationSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_backend(TranslationBackend::make(settings))
    , m_exchange(clock, settings.timeoutMs)
    , m_probe(clock, settings.timeoutMs)
{
    connect(&m_exchange, &HttpExchange::answered, this, [this](const HttpResponse &response) {
        // Every answer, whatever its status, goes to the backend, which decides between translated
        // and failed.
        const TranslationOutcome outcome = m_backend->read(response);
        if (outcome.ok)
            emit translated(outcome.text);
        else
            emit failed(outcome.message);
    });
    connect(&m_exchange, &HttpExchange::failed, this,
            [this](HttpExchange::Failure failure, const QString &) { emit failed(failureMessage(failure)); });
    // Any HTTP answer, even an error status, counts as reachable; any probe failure, a timeout
    // included, counts as unreachable.
    connect(&m_probe, &HttpExchange::answered, this, [this] { emit reachability(true); });
    connect(&m_probe, &HttpExchange::failed, this, [this] { emit reachability(false); });
}

TranslationService::~TranslationService() = default;

bool TranslationService::isBusy() const
{
    return m_exchange.isBusy();
}

// Both exchanges stop their timers and sockets. Their pending fail and finish handlers then return
// early, because the busy flags are cleared.
void TranslationService::cancel()
{
    m_exchange.abort();
    m_probe.abort();
}

QString TranslationService::failureMessage(HttpExchange::Failure failure) const
{
    switch (failure) {
    case HttpExchange::Failure::TimedOut:
        // Whole seconds, rounded down: 15000 ms gives 15, and 1500 gives 1.
        return QStringLiteral("翻译服务在 %1 秒内没有回答，请稍后再试。").arg(m_settings.timeoutMs / 1000);
    case HttpExchange::Failure::BadAnswer:
        return QStringLiteral("翻译服务的回答不完整，没有得到译文。");
    case HttpExchange::Failure::TooLarge:
        return QStringLiteral("翻译服务的回答太大，不像是译文，没有采用。");
    case HttpExchange::Failure::Unreachable:
    // Unreachable and None share the fallback message, which names the configured address.
    case HttpExchange::Failure::None:
        break;
    }
    return QStringLiteral("无法连接翻译服务（%1），没有得到译文。").arg(m_settings.address);
}

void TranslationService::translate(const QString &text, const QString &from, const QString &to)
{
    QString problem;
    const std::optional<HttpRequest> request = m_backend->request(text, from, to, &problem);
    if (!request) {
        // A request that cannot be built still ends any earlier translation, so no late answer to
        // an older text follows the settings message.
        m_exchange.abort();
        // Queued so the failure arrives through the event loop after translate returns, as
        // exchange results do.
        QMetaObject::invokeMethod(
            this, [this, problem] { emit failed(problem); }, Qt::QueuedConnection);
        return;
    }
    // send aborts any exchange already in progress, so a new translation replaces one that has not
    // been answered yet.
    m_exchange.send(*request);
}

void TranslationService::checkReachable()
{
    const std::optional<HttpRequest> request = m_backend->probe();
    if (!request) {
        // Queued for the same reason as in translate: the result never comes inside the call.
        QMetaObject::invokeMethod(
            this, [this] { emit reachability(false); }, Qt::QueuedConnection);
        return;
    }
    m_probe.send(*request);
}
