#pragma once

#include "settings/settingskeys.h"
#include "translatorhttp.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class IniFile;

// Where the translation comes from; section "Translate" of the settings file. There is no
// built-in application id or key: a service that needs one gets it from these settings.
namespace Keys::Translate {
inline constexpr const char *kSection = "Translate";
// "LibreTranslate" (POST /translate with JSON) or "TranslatorV2" (GET …/V2/http.svc/Translate, XML).
inline const TextKey Service{kSection, "Service", "LibreTranslate"};
// The service's address; "https://…" is spoken over TLS.
inline const TextKey Address{kSection, "Address", "http://127.0.0.1:5000"};
inline const TextKey AppId{kSection, "AppId", ""};   // TranslatorV2
inline const TextKey ApiKey{kSection, "ApiKey", ""}; // LibreTranslate, when the server asks for one
inline constexpr IntKey TimeoutMs{kSection, "TimeoutMs", 15000};
} // namespace Keys::Translate

struct TranslationSettings
{
    enum class Kind
    {
        LibreTranslate,
        TranslatorV2,
    };
    Kind kind = Kind::LibreTranslate;
    QString address;
    QString appId;
    QString apiKey;
    int timeoutMs = 15000;

    static TranslationSettings read(const IniFile &settings);
};

// What a backend makes of an answer.
struct TranslationOutcome
{
    bool ok = false;
    QString text;    // the translation
    QString message; // why not, for the learner
};

// One translation service: how to ask it and how to read its answer. The language codes
// are the lists' codes ("it", "zh-CHS", "zh-CHT"); each backend maps them to its own.
class TranslationBackend
{
public:
    virtual ~TranslationBackend() = default;
    virtual QString name() const = 0;
    // Null with `problem` set when the settings cannot make a request.
    virtual std::optional<HttpRequest> request(const QString &text, const QString &from, const QString &to,
                                               QString *problem) const = 0;
    virtual TranslationOutcome read(const HttpResponse &response) const = 0;
    // A light request whose answer (any HTTP answer) shows that the service is there.
    virtual std::optional<HttpRequest> probe() const = 0;

    static std::unique_ptr<TranslationBackend> make(const TranslationSettings &settings);
};

// Every UTF-8 byte as "%" and two upper-case hexadecimal digits, letters and digits too.
QByteArray percentEncodeEveryByte(const QString &text);

// The original service: GET <address>/V2/Http.svc/Translate?appId=…&text=…&from=…&to=…,
// answered by an XML document whose root element holds the translation.
class TranslatorV2Backend final : public TranslationBackend
{
public:
    explicit TranslatorV2Backend(TranslationSettings settings);
    QString name() const override { return QStringLiteral("TranslatorV2"); }
    std::optional<HttpRequest> request(const QString &text, const QString &from, const QString &to,
                                       QString *problem) const override;
    TranslationOutcome read(const HttpResponse &response) const override;
    std::optional<HttpRequest> probe() const override;

private:
    TranslationSettings m_settings;
};

// A LibreTranslate server: POST <address>/translate with JSON {q, source, target, format,
// api_key}, answered by {"translatedText": …} or {"error": …}.
class LibreTranslateBackend final : public TranslationBackend
{
public:
    explicit LibreTranslateBackend(TranslationSettings settings);
    QString name() const override { return QStringLiteral("LibreTranslate"); }
    std::optional<HttpRequest> request(const QString &text, const QString &from, const QString &to,
                                       QString *problem) const override;
    TranslationOutcome read(const HttpResponse &response) const override;
    std::optional<HttpRequest> probe() const override;

    static QString languageCode(const QString &listCode);

private:
    TranslationSettings m_settings;
};

// Asks the configured service without holding up the window: one request at a time, the
// answer or a message in Chinese through the signals. User-interface thread.
class TranslationService : public QObject
{
    Q_OBJECT

public:
    TranslationService(Clock &clock, const TranslationSettings &settings, QObject *parent = nullptr);
    ~TranslationService() override;

    const TranslationBackend &backend() const { return *m_backend; }
    QString address() const { return m_settings.address; }

    void translate(const QString &text, const QString &from, const QString &to);
    // Whether the service answers at all.
    void checkReachable();
    bool isBusy() const;
    void cancel();

signals:
    void translated(const QString &text);
    void failed(const QString &message);
    void reachability(bool reachable);

private:
    QString failureMessage(HttpExchange::Failure failure) const;

    TranslationSettings m_settings;
    std::unique_ptr<TranslationBackend> m_backend;
    HttpExchange m_exchange;
    HttpExchange m_probe;
};
