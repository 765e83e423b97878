#pragma once

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

// A request the server refuses: the HTTP status and a message for the shop.
class RequestError : public std::runtime_error
{
public:
    RequestError(int status, const QString& text)
        : std::runtime_error(text.toStdString()), m_status(status), m_text(text)
    {
    }
    int status() const { return m_status; }
    QString text() const { return m_text; }

private:
    int m_status;
    QString m_text;
};

// The branch a call came from, after its key was checked.
struct Caller
{
    int branch = 0;
};

// The server's operations on the central database. Each runs inside the transaction the
// caller opened for the call, builds its statements from the table whitelist only and
// binds every value. Throw RequestError for a refused request, DbError for a failure.
namespace CentralStore {

QJsonObject hello(const QSqlDatabase& db, const Caller& caller);
// A table's pending rows and tombstones of one shop.
QJsonObject upload(const QSqlDatabase& db, const Caller& caller, const QJsonObject& request);
// What other branches changed in a shared table after the shop's read position.
QJsonObject download(const QSqlDatabase& db, const Caller& caller, const QJsonObject& request);
// The goods of every branch, with the branch's name.
QJsonObject searchGoods(const QSqlDatabase& db, const Caller& caller, const QJsonObject& request);
// Stock taken from other branches: every line or none, and once per transfer id.
QJsonObject transfer(const QSqlDatabase& db, const Caller& caller, const QJsonObject& request);

} // namespace CentralStore
