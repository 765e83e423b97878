/*
 * Lists the reports that can be designed. When the cashier confirms the receipt entry, it opens
 * ReceiptDesigner on the receipt template path for the current database. This happens inside done,
 * so it follows every way of accepting, and exec returns only after the designer closes.
 */
#include "cashier/forms/SelReportUnit.h"

#include "cashier/ReceiptTemplate.h"
#include "cashier/forms/ReceiptDesigner.h"
#include "common/forms/DialogButtons.h"
#include "data/Sql.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSelReportForm::TSelReportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSelReportForm"));
    setWindowTitle(QStringLiteral("选择报表"));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("请选择报表:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ComboBox1"));
    m_list->addItem(receiptReport());
    const DialogButtons buttons(this);
    // Enter in the list confirms the choice.
    buttons.ok->setAutoDefault(true);
    // Both buttons default on Enter. Together with the accept connection below, Enter confirms the
    // current entry.
    buttons.cancel->setAutoDefault(true);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addLayout(buttons.row);
}

QString TSelReportForm::selectedReport() const
{
    return m_list->currentText();
}

void TSelReportForm::designReports(QWidget* parent)
{
    TSelReportForm choice(parent);
    choice.exec();
}

void TSelReportForm::done(int result)
{
    // The choice closes first, so it is hidden before the designer shows. The designer is parented
    // to this dialog's parent, not to the dialog that is closing.
    QDialog::done(result);
    if (result != QDialog::Accepted || selectedReport() != receiptReport())
        return;
    ReceiptDesigner designer(ReceiptTemplate::path(Sql::db()), parentWidget());
    designer.exec();
}
