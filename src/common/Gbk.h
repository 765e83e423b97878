#pragma once

#include <QByteArray>
#include <QString>

// Text for the receipt printer: the GBK code page, two bytes per Chinese character.
namespace Gbk {

// A character GBK cannot hold becomes '?', so one odd character never loses a receipt.
QByteArray encode(const QString& text);

} // namespace Gbk
