#pragma once

#include "app/forms/ShiftDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>

// The handover's modal dialogs answered from the event loop: the count with these figures
// (cancelled when counted is null), then the report closed once it is up.
namespace ShiftAnswers {

// Runs act on the first modal dialog of type D to come up, looking every few milliseconds.
template<class D>
void whenUp(std::function<void(D*)> act, int tries = 300)
{
    QTimer::singleShot(10, [act, tries] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            act(dialog);
        } else if (tries > 0) {
            whenUp<D>(act, tries - 1);
        }
    });
}

inline void count(const QString& counted, const QString& floatLeft = QStringLiteral("0"))
{
    whenUp<ShiftCountDialog>([counted, floatLeft](ShiftCountDialog* dialog) {
        if (counted.isNull()) {
            dialog->reject();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("CountedCash"))->setText(counted);
        dialog->findChild<QLineEdit*>(QStringLiteral("FloatLeft"))->setText(floatLeft);
        whenUp<ShiftReportDialog>([](ShiftReportDialog* report) { report->accept(); });
        dialog->onConfirm();
    });
}

} // namespace ShiftAnswers
