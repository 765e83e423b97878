#include "server/CentralDatabase.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>

namespace CentralDatabase {

void open(const QString& url, const QString& connection)
{
    QSqlDatabase db;
    QString shown;
    if (url.startsWith(QLatin1String("sqlite:"))) {
        const QString path = url.mid(7);
        if (path.isEmpty())
            throw DbError(-1, QStringLiteral("数据库地址缺少文件名：%1").arg(url));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        shown = path;
    } else if (url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://"))) {
        const QUrl parsed(url);
        const QString name = parsed.path().mid(1);
        if (!parsed.isValid() || parsed.host().isEmpty() || name.isEmpty())
            throw DbError(-1, QStringLiteral("数据库地址应为 postgresql://用户@主机:端口/库名"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(parsed.host());
        db.setPort(parsed.port(5432));
        db.setDatabaseName(name);
        db.setUserName(parsed.userName());
        if (!parsed.password().isEmpty())
            db.setPassword(parsed.password());
        shown = parsed.toString(QUrl::RemovePassword);
    } else {
        throw DbError(-1, QStringLiteral("数据库地址应以 sqlite: 或 postgresql:// 开头"));
    }
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw DbError(-1, QStringLiteral("无法打开数据库 %1：%2").arg(shown, text));
    }
    for (const QString& statement : SqlDialect::forDriver(db.driverName()).connectionSetup())
        Sql::execRaw(db, statement);
}

void close(const QString& connection)
{
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace CentralDatabase
