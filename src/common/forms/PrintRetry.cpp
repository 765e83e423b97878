/*
 * Calls the print callback again and again until it reports Written, showing its reason with a
 * retry question after each failure; a No answer returns false.
 */
#include "common/forms/PrintRetry.h"

#include "common/forms/MessageBox.h"

namespace PrintRetry {

bool run(QWidget* parent, const std::function<PrinterPort::Result(QString* error)>& print)
{
    for (;;) {
        QString error;
        if (print(&error) == PrinterPort::Result::Written)
            return true;
        if (!MessageBox::ask(parent, QStringLiteral("%1\n请检查打印机的电源、连线和纸张。要重新打印吗？").arg(error)))
            return false;
    }
}

} // namespace PrintRetry
