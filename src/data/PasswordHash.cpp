/*
 * Turns passwords into stored PBKDF2-HMAC-SHA256 strings and checks typed passwords against them.
 * make draws a 16-byte salt from the system generator, derives a 32-byte key over 20000 rounds and
 * joins prefix, rounds, base64 salt and base64 key with '$'. verify splits that string back apart,
 * derives again with the stored rounds and salt, and compares the two keys without stopping early.
 * A stored value without the prefix is compared as plain bytes.
 */
#include "data/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString prefix = QStringLiteral("pbkdf2-sha256");
// Each hash carries its own round count, so changing this affects only new hashes; verify reads
// the count from the stored value.
constexpr int iterations = 20000;
constexpr int saltBytes = 16;
constexpr int keyBytes = 32;

} // namespace

namespace PasswordHash {

// PBKDF2 (RFC 8018) over QtCore's HMAC: the same keys as Qt's network module derives, without
// loading that module (and what it pulls in) for a login.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int rounds, int length)
{
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password);
    QByteArray key;
    // Each block yields one 32-byte SHA-256 output, so keyBytes of 32 needs one block, while a
    // length of 40 needs two, with the surplus cut off on return.
    for (quint32 block = 1; key.size() < length; ++block) {
        // The block number is appended to the salt as a 4-byte big-endian integer, so block 1
        // gives the bytes 00 00 00 01.
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        hmac.reset();
        hmac.addData(salt);
        hmac.addData(index, 4);
        QByteArray u = hmac.result();
        QByteArray t = u;
        // Each round hashes the previous round's output and XORs it into t; with rounds of 1, t
        // stays the first HMAC.
        for (int i = 1; i < rounds; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t.at(j) ^ u.at(j));
        }
        key += t;
    }
    return key.left(length);
}

} // namespace PasswordHash

namespace {

QByteArray derive(const QString& password, const QByteArray& salt, int rounds)
{
    return PasswordHash::pbkdf2Sha256(password.toUtf8(), salt, rounds, keyBytes);
}

// Compares without stopping at the first difference, so timing tells nothing.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

namespace PasswordHash {

QString make(const QString& password)
{
    if (password.isEmpty())
        return QString(QLatin1String(""));
    QByteArray salt(saltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return prefix + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(derive(password, salt, iterations).toBase64());
}

bool isHash(const QString& stored)
{
    return stored.startsWith(prefix + QLatin1Char('$'));
}

bool verify(const QString& typed, const QVariant& stored)
{
    const QString value = stored.isNull() ? QString() : stored.toString();
    if (value.isEmpty())
        return typed.isEmpty();
    if (!isHash(value))
        return sameBytes(typed.toUtf8(), value.toUtf8());
    const QStringList parts = value.split(QLatin1Char('$'));
    // The four fields are prefix, rounds, salt and key; any other count rejects the value.
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int rounds = parts.at(1).toInt(&ok);
    if (!ok || rounds < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    // A decoded key of any length other than 32 bytes rejects the value before any derivation.
    if (salt.isEmpty() || expected.size() != keyBytes)
        return false;
    return sameBytes(derive(typed, salt, rounds), expected);
}

} // namespace PasswordHash
