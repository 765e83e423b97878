#include "cashier/forms/GengGaiDJUnit.h"

#include "cashier/TillInput.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/EnterKey.h"
#include "common/forms/MessageBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TGengGaiDJForm::TGengGaiDJForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGengGaiDJForm"));
    setWindowTitle(QStringLiteral("零售（修改单价）"));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("输入商品的单价"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    EnterKey::onEnter(m_edit1, [this] { Button1Click(); });
    const DialogButtons buttons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &TGengGaiDJForm::Button1Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit1);
    layout->addLayout(buttons.row);
}

std::optional<double> TGengGaiDJForm::askPrice(const QString& currentPrice)
{
    m_edit1->setText(currentPrice);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_newPrice;
}

void TGengGaiDJForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_edit1->setFocus();
    m_edit1->selectAll();
}

void TGengGaiDJForm::Button1Click()
{
    const std::optional<double> price = TillInput::number(m_edit1->text());
    if (!price) {
        MessageBox::info(this, TillInput::badPrice(m_edit1->text()));
        return;
    }
    m_newPrice = *price;
    accept();
}
