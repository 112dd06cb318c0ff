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

QByteArray rawKey(const QByteArray &key, const QByteArray &salt)
{
    return "x'" + key.toHex() + salt.toHex() + '\'';
}

} // namespace

namespace DerivedKeys {

Key forFile(const QString &file, const QByteArray &password)
{
    Key result;
    result.sqlKey = password;
    QFile in(file);
    if (password.isEmpty() || !in.open(QIODevice::ReadOnly))
        return result;
    const QByteArray salt = in.read(kSaltBytes);
    if (salt.size() != kSaltBytes)
        return result;
    result.salt = salt;
    {
        std::lock_guard lock(g_mutex);
        const auto it = g_keys.constFind(slot(password, salt));
        if (it != g_keys.cend()) {
            result.sqlKey = rawKey(*it, salt);
            result.remembered = true;
            return result;
        }
    }
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char *>(salt.constData()), kSaltBytes,
                               kIterations, kKeyBytes, reinterpret_cast<unsigned char *>(key.data())) != 1) {
        result.salt.clear(); // let SQLCipher derive it
        return result;
    }
    result.sqlKey = rawKey(key, salt);
    return result;
}

void remember(const Key &key, const QByteArray &password)
{
    if (key.salt.isEmpty() || key.remembered)
        return;
    // "x'" + 64 hex digits of key + 32 of salt + "'"
    const QByteArray derived = QByteArray::fromHex(key.sqlKey.mid(2, 2 * kKeyBytes));
    std::lock_guard lock(g_mutex);
    if (g_keys.size() >= kMaxKeys)
        g_keys.clear();
    g_keys.insert(slot(password, key.salt), derived);
}

void forgetAll()
{
    std::lock_guard lock(g_mutex);
    g_keys.clear();
}

} // namespace DerivedKeys
