#include "common/PrinterPort.h"

#include "common/LocalSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

namespace PrinterPort {

QByteArray drawerKick()
{
    return QByteArray("\x1B\x70\x00\x3C\xFF", 5);
}

QStringList foundDevices()
{
    QStringList found;
    for (const QString& folder : {QStringLiteral("/dev/usb"), QStringLiteral("/dev")}) {
        const QStringList names = QDir(folder).entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files);
        for (const QString& name : names)
            found << folder + QLatin1Char('/') + name;
    }
    return found;
}

Result send(const QByteArray& bytes, QString* error)
{
    return send(LocalSettings::receiptPrinterDevice(), bytes, error);
}

bool isNetworkPrinter(const QString& device)
{
    static const QRegularExpression hostPort(QStringLiteral("^[A-Za-z0-9.\\-]+:[0-9]{1,5}$"));
    return hostPort.match(device).hasMatch();
}

namespace {

Result fail(QString* error, Result result, const QString& text)
{
    if (error)
        *error = text;
    return result;
}

// A printer on the network (raw port, usually 9100): connected, written and flushed within
// a few seconds, so a printer switched off never holds the till.
Result sendToNetwork(const QString& device, const QByteArray& bytes, QString* error)
{
    const int colon = static_cast<int>(device.lastIndexOf(QLatin1Char(':')));
    QTcpSocket socket;
    socket.connectToHost(device.left(colon), static_cast<quint16>(device.mid(colon + 1).toUInt()));
    if (!socket.waitForConnected(3000))
        return fail(error, Result::NoDevice, QStringLiteral("打印机未连接：%1").arg(device));
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(3000))
            return fail(error, Result::Failed,
                        QStringLiteral("写入打印机 %1 失败：%2").arg(device, socket.errorString()));
    }
    socket.disconnectFromHost();
    return Result::Written;
}

} // namespace

Result send(const QString& device, const QByteArray& bytes, QString* error)
{
    if (device.trimmed().isEmpty())
        return fail(error, Result::NoDevice, QStringLiteral("没有设置小票打印机"));
    if (isNetworkPrinter(device))
        return sendToNetwork(device, bytes, error);
    // A device file that is not there is a printer unplugged or switched off; any other path
    // is a file that collects the receipts, made when it is missing.
    if (!QFileInfo::exists(device) && device.startsWith(QLatin1String("/dev/")))
        return fail(error, Result::NoDevice, QStringLiteral("打印机未连接：%1").arg(device));
    QFile port(device);
    // Append: a regular file standing in for the device collects every receipt.
    if (!port.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(error, Result::Failed, QStringLiteral("无法打开打印机端口 %1：%2").arg(device, port.errorString()));
    if (port.write(bytes) != bytes.size() || !port.flush())
        return fail(error, Result::Failed,
                    QStringLiteral("写入打印机端口 %1 失败：%2").arg(device, port.errorString()));
    return Result::Written;
}

} // namespace PrinterPort
