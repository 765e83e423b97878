/*
 * Shows a shift's report as read-only text, with a print button and a leave button whose caption
 * the caller chooses. setShift keeps the shift it was given, so print later sends that same shift
 * to the receipt printer. printShift is static, so a shift can be printed without a view.
 */
#include "queries/forms/ShiftReportView.h"

#include "common/forms/MessageBox.h"
#include "common/forms/PrintRetry.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString NoShift = QStringLiteral("当前没有进行中的班次");
}

ShiftReportView::ShiftReportView(const QString& leaveCaption, QWidget* parent)
    : QWidget(parent), m_text(new QPlainTextEdit(this)), m_leave(new QPushButton(leaveCaption, this))
{
    m_text->setObjectName(QStringLiteral("Memo1"));
    m_text->setReadOnly(true);
    auto* print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("Button1"));
    m_leave->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(m_leave);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &ShiftReportView::print);
}

void ShiftReportView::setShift(const std::optional<Shift>& shift)
{
    m_shift = shift;
    // With no shift, the text is the NoShift message and m_shift stays empty.
    m_text->setPlainText(shift ? ShiftReport::lines(*shift).join(QLatin1Char('\n')) : NoShift);
}

QString ShiftReportView::text() const
{
    return m_text->toPlainText();
}

void ShiftReportView::print()
{
    // Matches the text setShift showed: with no shift there is nothing to print, so the same
    // message pops up instead.
    if (!m_shift) {
        MessageBox::info(this, NoShift);
        return;
    }
    printShift(this, *m_shift);
}

void ShiftReportView::printShift(QWidget* parent, const Shift& shift)
{
    // The bytes are built once, outside the lambda, so any repeated attempt sends the same bytes
    // rather than rebuilding the report.
    const QByteArray bytes = ShiftReport::printerBytes(shift);
    PrintRetry::run(parent, [&](QString* error) { return PrinterPort::send(bytes, error); });
}
