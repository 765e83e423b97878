#pragma once

#include "common/PrinterPort.h"

#include <functional>

class QWidget;

// A print that did not reach the printer says why ("打印机未连接：/dev/usb/lp0") and offers
// to try again, until it is printed or the person gives up.
namespace PrintRetry {

// print returns the result and fills the reason. True when printed.
bool run(QWidget* parent, const std::function<PrinterPort::Result(QString* error)>& print);

} // namespace PrintRetry
