#include "data/DbError.h"
#include "server/BranchKeys.h"
#include "server/CentralDatabase.h"
#include "server/CentralSchema.h"
#include "server/RetailServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

namespace {

int fail(const QString& text)
{
    QTextStream(stderr) << "retail-server: " << text << Qt::endl;
    return 1;
}

QString usage()
{
    return QStringLiteral(
        "用法 / usage: retail-server --listen HOST:PORT --db URL --keys FILE [--cert FILE --key FILE]\n"
        "  --listen HOST:PORT  监听的地址与端口 / where to answer (default port 211)\n"
        "  --db URL            中心数据库 / the central database: sqlite:FILE | "
        "postgresql://USER@HOST:PORT/NAME\n"
        "  --keys FILE         分店密钥，每行 \"<分店号> <密钥>\"，# 开始注释 / one line \"<branch> <key>\" "
        "per branch, # starts a comment\n"
        "  --cert FILE --key FILE  使用 HTTPS / serve HTTPS\n"
        "  --help, --version   显示本说明或版本 / show this help or the version\n");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取文件：%1").arg(path).toStdString());
    return file.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("retail-server"));

    QString listen, url, keysFile, certFile, keyFile;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const auto next = [&]() { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (arg == QLatin1String("--listen"))
            listen = next();
        else if (arg == QLatin1String("--db"))
            url = next();
        else if (arg == QLatin1String("--keys"))
            keysFile = next();
        else if (arg == QLatin1String("--cert"))
            certFile = next();
        else if (arg == QLatin1String("--key"))
            keyFile = next();
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QTextStream(stdout) << usage();
            return 0;
        } else if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            QTextStream(stdout) << "retail-server " << RETAIL_VERSION << Qt::endl;
            return 0;
        } else
            return fail(QStringLiteral("未知的参数 %1\n%2").arg(arg, usage()));
    }
    if (listen.isEmpty() || url.isEmpty() || keysFile.isEmpty())
        return fail(usage());
    if (certFile.isEmpty() != keyFile.isEmpty())
        return fail(QStringLiteral("--cert 与 --key 必须同时给出"));
    const int colon = static_cast<int>(listen.lastIndexOf(QLatin1Char(':')));
    bool portOk = false;
    const int port = colon < 0 ? 211 : listen.mid(colon + 1).toInt(&portOk);
    QString host = colon < 0 ? listen : listen.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    const QHostAddress address(host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : host);
    if ((colon >= 0 && !portOk) || port < 0 || port > 65535 || address.isNull())
        return fail(QStringLiteral("--listen 应为 地址:端口，如 127.0.0.1:211"));

    const QString connection = QStringLiteral("central");
    try {
        BranchKeys keys = BranchKeys::load(keysFile);
        if (keys.size() == 0)
            return fail(QStringLiteral("密钥文件中没有分店：%1").arg(keysFile));
        CentralDatabase::open(url, connection);
        CentralSchema::ensure(QSqlDatabase::database(connection, false));
        RetailServer server(connection, std::move(keys));
        if (!certFile.isEmpty()) {
            const QSslCertificate certificate(readFile(certFile), QSsl::Pem);
            const QSslKey key(readFile(keyFile), QSsl::Rsa, QSsl::Pem);
            const QSslKey ecKey = key.isNull() ? QSslKey(readFile(keyFile), QSsl::Ec, QSsl::Pem) : key;
            if (certificate.isNull() || ecKey.isNull())
                return fail(QStringLiteral("证书或私钥无法读取"));
            server.setTls(certificate, ecKey);
        }
        const quint16 bound = server.listen(address, static_cast<quint16>(port));
        if (bound == 0)
            return fail(QStringLiteral("无法在 %1 上监听").arg(listen));
        QTextStream(stdout) << "retail-server listening on " << address.toString() << ':' << bound << Qt::endl;
        return app.exec();
    } catch (const DbError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
