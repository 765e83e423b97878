#include "cashier/forms/SelReportUnit.h"

#include "cashier/ReceiptTemplate.h"
#include "cashier/forms/ReceiptDesigner.h"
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
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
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
    QDialog::done(result);
    if (result != QDialog::Accepted || selectedReport() != receiptReport())
        return;
    ReceiptDesigner designer(ReceiptTemplate::path(Sql::db()), parentWidget());
    designer.exec();
}
