/*
 * Provides the two modal dialogs of a shift handover. ShiftCountDialog takes the counted cash and
 * the float left, and ask returns them only when both pass its checks. ShiftReportDialog shows a
 * closed Shift in a ShiftReportView whose leave button, captioned 关闭, closes it. Both static
 * helpers build the dialog on the stack and run it with exec, so they block until it closes.
 */
#include "app/forms/ShiftDialogs.h"

#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "queries/forms/ShiftReportView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ShiftCountDialog::ShiftCountDialog(QWidget* parent)
    : QDialog(parent), m_counted(new QLineEdit(this)), m_floatLeft(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ShiftCountDialog"));
    setWindowTitle(QStringLiteral("交班点钞"));
    m_counted->setObjectName(QStringLiteral("CountedCash"));
    m_floatLeft->setObjectName(QStringLiteral("FloatLeft"));
    // The float defaults to 0, and a field the operator empties is also read as 0.
    m_floatLeft->setText(QStringLiteral("0"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("钱箱实点现金："), m_counted);
    form->addRow(QStringLiteral("留给下一班的备用金："), m_floatLeft);
    auto* confirm = new QPushButton(QStringLiteral("确定"), this);
    confirm->setObjectName(QStringLiteral("ConfirmButton"));
    confirm->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(confirm, &QPushButton::clicked, this, &ShiftCountDialog::onConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ShiftCountDialog::onConfirm()
{
    const std::optional<double> counted = TextFormat::parseNumber(m_counted->text());
    if (!counted || *counted < 0) {
        MessageBox::info(this, QStringLiteral("请输入钱箱里实点的现金金额"));
        m_counted->setFocus();
        return;
    }
    const QString floatText = m_floatLeft->text().trimmed();
    const std::optional<double> floatLeft = floatText.isEmpty() ? std::optional(0.0) : TextFormat::parseNumber(floatText);
    // The float must lie between 0 and the counted cash: counted 500 with float 120 passes, float
    // 600 is refused, and a blank float with counted 0 gives 0 and 0.
    if (!floatLeft || *floatLeft < 0 || *floatLeft > *counted) {
        MessageBox::info(this, QStringLiteral("备用金应在0到实点现金之间"));
        m_floatLeft->setFocus();
        return;
    }
    // Set only here, so a cancelled or closed dialog leaves m_result empty.
    m_result = ShiftCount{*counted, *floatLeft};
    accept();
}

std::optional<ShiftCount> ShiftCountDialog::ask(QWidget* parent)
{
    ShiftCountDialog dialog(parent);
    dialog.exec();
    // The class's own result(), not QDialog's int code: it is empty unless onConfirm accepted.
    return dialog.result();
}

ShiftReportDialog::ShiftReportDialog(const Shift& shift, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShiftReportDialog"));
    setWindowTitle(QStringLiteral("交班报表"));
    auto* report = new ShiftReportView(QStringLiteral("关闭"), this);
    report->setShift(shift);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(report);
    resize(360, 480);
    connect(report->leaveButton(), &QPushButton::clicked, this, &QDialog::accept);
}

void ShiftReportDialog::present(const Shift& shift, QWidget* parent)
{
    ShiftReportDialog dialog(shift, parent);
    dialog.exec();
}
