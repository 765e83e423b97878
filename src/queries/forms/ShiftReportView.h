#pragma once

#include <QWidget>
#include <optional>

#include "queries/ShiftBook.h"

class QPlainTextEdit;
class QPushButton;

// A shift's report as text, with "打印" (on the receipt printer) and a button to leave, for
// the running shift's window and the report shown at the handover.
class ShiftReportView : public QWidget
{
    Q_OBJECT

public:
    ShiftReportView(const QString& leaveCaption, QWidget* parent = nullptr);

    // None: the text says that no shift runs.
    void setShift(const std::optional<Shift>& shift);
    QString text() const;
    void print();
    // The report on the receipt printer, offering to try again when it does not get there.
    static void printShift(QWidget* parent, const Shift& shift);
    QPushButton* leaveButton() const { return m_leave; }

private:
    QPlainTextEdit* m_text;
    QPushButton* m_leave;
    std::optional<Shift> m_shift;
};
