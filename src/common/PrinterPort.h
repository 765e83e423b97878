#pragma once

#include <QByteArray>
#include <QString>

// The receipt printer with the cash drawer wired to it, reached as a device file. A device
// that does not exist prints nothing and says nothing (a till without a printer works);
// one that exists but cannot be written is a failure the caller shows.
namespace PrinterPort {

enum class Result { Written, NoDevice, Failed };

// The bytes that pulse the cash drawer.
QByteArray drawerKick(); // 1B 70 00 3C FF

Result send(const QByteArray& bytes, QString* error = nullptr);
Result send(const QString& device, const QByteArray& bytes, QString* error = nullptr);

} // namespace PrinterPort
