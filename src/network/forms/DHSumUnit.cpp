#include "network/forms/DHSumUnit.h"

#include "common/forms/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDHSumForm::TDHSumForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDHSumForm"));
    setWindowTitle(QStringLiteral("输入调货数量"));
    auto* label = new QLabel(QStringLiteral("请输入调货数量:"));
    label->setObjectName(QStringLiteral("Label1"));
    m_Edit1 = new QLineEdit;
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_Edit1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &TDHSumForm::Button1Click);
}

std::optional<int> TDHSumForm::run()
{
    m_Edit1->setText(QStringLiteral("1"));
    m_Edit1->selectAll();
    m_Edit1->setFocus();
    m_quantity = 1;
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_quantity;
}

void TDHSumForm::Button1Click()
{
    bool ok = false;
    const int quantity = m_Edit1->text().trimmed().toInt(&ok);
    // A quantity that is not a positive whole number is refused; the dialog stays open.
    if (!ok || quantity <= 0) {
        MessageBox::info(this, QStringLiteral("调货数量必须是正整数"));
        m_Edit1->selectAll();
        m_Edit1->setFocus();
        return;
    }
    m_quantity = quantity;
    accept();
}
