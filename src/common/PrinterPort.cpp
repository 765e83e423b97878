#include "common/PrinterPort.h"

#include "common/LocalSettings.h"

#include <QFile>
#include <QFileInfo>

namespace PrinterPort {

QByteArray drawerKick()
{
    return QByteArray("\x1B\x70\x00\x3C\xFF", 5);
}

Result send(const QByteArray& bytes, QString* error)
{
    return send(LocalSettings::receiptPrinterDevice(), bytes, error);
}

Result send(const QString& device, const QByteArray& bytes, QString* error)
{
    if (device.isEmpty() || !QFileInfo::exists(device))
        return Result::NoDevice;
    QFile port(device);
    // Append: a regular file standing in for the device collects every receipt.
    if (!port.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = QStringLiteral("无法打开打印机端口 %1：%2").arg(device, port.errorString());
        return Result::Failed;
    }
    if (port.write(bytes) != bytes.size() || !port.flush()) {
        if (error)
            *error = QStringLiteral("写入打印机端口 %1 失败：%2").arg(device, port.errorString());
        return Result::Failed;
    }
    return Result::Written;
}

} // namespace PrinterPort
