/*
 * Starts the retail server from the command line. Options are read into file paths and HttpLimits,
 * with numeric values range-checked, and the combination is then validated. The branch keys are
 * loaded, the central database is opened and its schema ensured. The file-descriptor limit is
 * raised and the connection cap fitted to it. Then the server is built, given TLS when a
 * certificate and key are supplied, bound, and run in the Qt event loop. Every failure prints one
 * line to stderr and exits with status 1.
 */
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

#include <sys/resource.h>

namespace {

// Returns 1 so that "return fail(...)" ends main with a failing exit status.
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
        "  --max-body MB       请求体上限，默认 16 MB，超出答 413 / largest request body (default 16 MB; 413 beyond)\n"
        "  --max-connections N 连接总数上限，默认 1024 / connections in total (default 1024)\n"
        "  --max-per-address N 同一地址的连接上限，默认 32 / connections from one address (default 32)\n"
        "  --head-timeout S    请求头须在 S 秒内送达，默认 10 / seconds for a request's headers (default 10)\n"
        "  --body-timeout S    请求体须在 S 秒加每 32 KB 一秒内送达，默认 30 / seconds for a body, plus one per "
        "32 KB (default 30)\n"
        "  --help, --version   显示本说明或版本 / show this help or the version\n");
}

// A whole number from 1 to 100000; *ok turns false otherwise.
int positive(const QString& text, bool* ok)
{
    // On failure it returns 1 as a usable placeholder and clears *ok, which is never set back to
    // true, so one bad option is reported after all options are read. The upper bound keeps 100000
    // seconds times 1000 within int.
    bool parsed = false;
    const int value = text.toInt(&parsed);
    if (!parsed || value < 1 || value > 100000) {
        *ok = false;
        return 1;
    }
    return value;
}

// Every connection is a file descriptor: the process takes what its hard limit allows, and
// the connection cap stays below it, so that the database and the listener never starve.
void fitConnectionsToFileLimit(HttpLimits* limits)
{
    // If the limit cannot be read, the configured connection cap is left unchanged.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return;
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        // Read again because setrlimit may not have succeeded; the check below uses whatever limit
        // is actually in force.
        getrlimit(RLIMIT_NOFILE, &files);
    }
    constexpr rlim_t Reserved = 64;
    // Example: a limit of 1024 with the default 1024 connections gives 1024 + 64 > 1024, so the
    // cap becomes 960; a limit of 128 or less leaves only 1 connection.
    if (files.rlim_cur != RLIM_INFINITY && rlim_t(limits->maxConnections) + Reserved > files.rlim_cur) {
        limits->maxConnections = files.rlim_cur > 2 * Reserved ? int(files.rlim_cur - Reserved) : 1;
        QTextStream(stderr) << "retail-server: " << QStringLiteral("打开文件数上限只允许 %1 个连接")
                                   .arg(limits->maxConnections) << Qt::endl;
    }
}

// The runtime_error is caught by main's std::exception handler and reported through fail.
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
    HttpLimits limits;
    bool limitsOk = true;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Advances i past the consumed value; a missing value yields an empty string, which the
        // later checks reject.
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
        else if (arg == QLatin1String("--max-body"))
            limits.maxBodyBytes = qint64(positive(next(), &limitsOk)) * 1024 * 1024;
        else if (arg == QLatin1String("--max-connections"))
            limits.maxConnections = positive(next(), &limitsOk);
        else if (arg == QLatin1String("--max-per-address"))
            limits.maxPerAddress = positive(next(), &limitsOk);
        else if (arg == QLatin1String("--head-timeout"))
            limits.headTimeoutMs = positive(next(), &limitsOk) * 1000;
        else if (arg == QLatin1String("--body-timeout"))
            limits.bodyTimeoutMs = positive(next(), &limitsOk) * 1000;
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QTextStream(stdout) << usage();
            return 0;
        } else if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            QTextStream(stdout) << "retail-server " << RETAIL_VERSION << Qt::endl;
            return 0;
        } else
            return fail(QStringLiteral("未知的参数 %1\n%2").arg(arg, usage()));
    }
    // These three options are required; the others have defaults.
    if (listen.isEmpty() || url.isEmpty() || keysFile.isEmpty())
        return fail(usage());
    if (!limitsOk)
        return fail(QStringLiteral("连接与大小的上限须为正整数\n%1").arg(usage()));
    if (certFile.isEmpty() != keyFile.isEmpty())
        return fail(QStringLiteral("--cert 与 --key 必须同时给出"));
    // The last colon is used so that "[::1]:8443" splits into host "::1" and port 8443; with no
    // colon, port 211 is used.
    const int colon = static_cast<int>(listen.lastIndexOf(QLatin1Char(':')));
    bool portOk = false;
    const int port = colon < 0 ? 211 : listen.mid(colon + 1).toInt(&portOk);
    QString host = colon < 0 ? listen : listen.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    // QHostAddress parses only numeric addresses, so "localhost" is mapped by hand and any other
    // name gives a null address.
    const QHostAddress address(host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : host);
    // Port 0 passes, and the port the system chooses is the one printed after listen.
    if ((colon >= 0 && !portOk) || port < 0 || port > 65535 || address.isNull())
        return fail(QStringLiteral("--listen 应为 地址:端口，如 127.0.0.1:211"));

    const QString connection = QStringLiteral("central");
    try {
        BranchKeys keys = BranchKeys::load(keysFile);
        if (keys.size() == 0)
            return fail(QStringLiteral("密钥文件中没有分店：%1").arg(keysFile));
        CentralDatabase::open(url, connection);
        CentralSchema::ensure(QSqlDatabase::database(connection, false));
        // Run after option parsing so that a --max-connections value is clamped too.
        fitConnectionsToFileLimit(&limits);
        RetailServer server(connection, std::move(keys), limits);
        if (!certFile.isEmpty()) {
            const QSslCertificate certificate(readFile(certFile), QSsl::Pem);
            const QSslKey key(readFile(keyFile), QSsl::Rsa, QSsl::Pem);
            // A key that does not load as RSA PEM is tried again as EC PEM.
            const QSslKey ecKey = key.isNull() ? QSslKey(readFile(keyFile), QSsl::Ec, QSsl::Pem) : key;
            if (certificate.isNull() || ecKey.isNull())
                return fail(QStringLiteral("证书或私钥无法读取"));
            server.setTls(certificate, ecKey);
        }
        const quint16 bound = server.listen(address, static_cast<quint16>(port));
        if (bound == 0)
            return fail(QStringLiteral("无法在 %1 上监听").arg(listen));
        QTextStream(stdout) << "retail-server listening on " << address.toString() << ':' << bound << Qt::endl;
        // The event loop runs inside the try so the server lives as long as the loop.
        return app.exec();
    } catch (const DbError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
