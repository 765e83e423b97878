#pragma once

#include <QString>
#include <QVariant>

// Settings of this till computer rather than of the shop (which live in the database): the
// receipt printer device and the calculator program. Kept in <home>/retail-pos.ini.
namespace LocalSettings {

void setFile(const QString& path); // set at start-up; tests point it at a temporary file
QString file();

QVariant value(const QString& key, const QVariant& fallback = QVariant());
void setValue(const QString& key, const QVariant& value);

// The receipt printer's device path, default /dev/usb/lp0.
QString receiptPrinterDevice();
// The calculator program; empty means the first of the usual desktop calculators found.
QString calculatorProgram();

} // namespace LocalSettings
