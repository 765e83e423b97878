#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Operator and card passwords are kept as salted PBKDF2-HMAC-SHA256 hashes, never as the
// typed text. "No password" keeps its meaning: a null or empty stored value accepts only an
// empty typed password, and an empty new password is stored as empty, not hashed.
namespace PasswordHash {

// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64) for a non-empty
// password with a fresh random salt; empty text for an empty password.
QString make(const QString& password);

// True when typed matches the stored value: a hash is verified, null or empty accepts only
// an empty typed password, and any other stored text (a database carried over from before
// hashing) is compared as it is.
bool verify(const QString& typed, const QVariant& stored);

bool isHash(const QString& stored);

// PBKDF2-HMAC-SHA256 (RFC 8018): length bytes of key from password and salt.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int rounds, int length);

} // namespace PasswordHash
