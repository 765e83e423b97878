#include "network/forms/DHSumUnit.h"
#include "network/forms/PromptLayout.h"

#include "common/forms/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>

TDHSumForm::TDHSumForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDHSumForm"));
    const PromptLayout parts =
        PromptLayout::build(this, QStringLiteral("输入调货数量"), QStringLiteral("请输入调货数量:"));
    m_Edit1 = parts.field;
    connect(parts.ok, &QPushButton::clicked, this, &TDHSumForm::Button1Click);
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
