#pragma once

#include <QByteArray>
#include <QString>

// SQLCipher stretches a password into the page key with 64,000 rounds of PBKDF2-HMAC-SHA1
// at every connect: some 45 ms each time a screen opens a book. The key depends only on the
// password and the file's salt (its first 16 bytes), so it is derived once per file and
// given to SQLCipher from then on as a raw key with that salt, which skips the stretching.
// The files stay exactly as SQLCipher writes them with the password. Thread-safe.
namespace DerivedKeys {

struct Key
{
    QByteArray derived; // empty when no salt was readable: SQLCipher then derives from the password
    QByteArray salt;
    bool remembered = false; // taken from what an earlier connect learnt

    // For sqlite3_key: "x'<key><salt>'", or the password itself.
    QByteArray sqlKey(const QByteArray &password) const;
};

// The key of `file`. A file with fewer than 16 bytes has no salt yet: SQLCipher makes one
// when it first writes, from the password itself.
Key forFile(const QString &file, const QByteArray &password);

// Keeps a key that opened its file. Only a key that worked is kept: a wrong password is
// derived afresh at each try, as SQLCipher would.
void remember(const Key &key, const QByteArray &password);

// Every key forgotten: each file's next connect derives again, as the day's first does.
void forgetAll();

} // namespace DerivedKeys
