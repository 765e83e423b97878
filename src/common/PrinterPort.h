#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The receipt printer with the cash drawer wired to it: a device file (USB, parallel), a
// network printer "host:9100", or a regular file that collects the bytes (made when missing).
// A device that is not there is NoDevice with "打印机未连接：<device>"; one that cannot be
// written is Failed. The caller says so and may offer to try again.
namespace PrinterPort {

enum class Result { Written, NoDevice, Failed };

// The bytes that pulse the cash drawer.
QByteArray drawerKick(); // 1B 70 00 3C FF

// The receipt printer device files on this computer (USB and parallel), for choosing one.
QStringList foundDevices();

// "host:port": a printer on the network.
bool isNetworkPrinter(const QString& device);

Result send(const QByteArray& bytes, QString* error = nullptr);
Result send(const QString& device, const QByteArray& bytes, QString* error = nullptr);

} // namespace PrinterPort
