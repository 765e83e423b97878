#include "cashier/forms/GengGaiDJUnit.h"

#include "cashier/TillInput.h"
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
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TGengGaiDJForm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit1);
    layout->addLayout(buttons);
}

bool TGengGaiDJForm::askPrice(const QString& currentPrice)
{
    m_edit1->setText(currentPrice);
    return exec() == QDialog::Accepted;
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
    NewPrice = *price;
    accept();
}
