#include "derivedkeys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>

#include <openssl/evp.h>

#include <mutex>

namespace {

// SQLCipher 3's key derivation, which every file of the program is written with.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kIterations = 64000;
// A file per book, a few dozen at most; past this the table is simply started afresh.
constexpr qsizetype kMaxKeys = 256;

std::mutex g_mutex;
QHash<QByteArray, QByteArray> g_keys; // hash of the password + salt → derived key

QByteArray slot(const QByteArray &password, const QByteArray &salt)
{
    return QCryptographicHash::hash(password, QCryptographicHash::Sha256) + salt;
}

} // namespace

namespace DerivedKeys {

QByteArray Key::sqlKey(const QByteArray &password) const
{
    if (derived.isEmpty())
        return password;
    return "x'" + derived.toHex() + salt.toHex() + '\'';
}

Key forFile(const QString &file, const QByteArray &password)
{
    Key result;
    QFile in(file);
    if (password.isEmpty() || !in.open(QIODevice::ReadOnly))
        return result;
    const QByteArray salt = in.read(kSaltBytes);
    if (salt.size() != kSaltBytes)
        return result;
    {
        std::lock_guard lock(g_mutex);
        const auto it = g_keys.constFind(slot(password, salt));
        if (it != g_keys.cend())
            return {*it, salt, true};
    }
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char *>(salt.constData()), kSaltBytes,
                               kIterations, kKeyBytes, reinterpret_cast<unsigned char *>(key.data())) != 1)
        return result; // let SQLCipher derive it
    return {key, salt, false};
}

void remember(const Key &key, const QByteArray &password)
{
    if (key.derived.isEmpty() || key.remembered)
        return;
    std::lock_guard lock(g_mutex);
    if (g_keys.size() >= kMaxKeys)
        g_keys.clear();
    g_keys.insert(slot(password, key.salt), key.derived);
}

void forgetAll()
{
    std::lock_guard lock(g_mutex);
    g_keys.clear();
}

} // namespace DerivedKeys
