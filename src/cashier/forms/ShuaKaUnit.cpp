/*
 * The card dialog reads one number and onConfirm accepts it only when m_check reports the card as
 * existing. askCard clears both the field and the last accepted number before exec(), so a
 * cancelled dialog returns nothing rather than an earlier card. m_check defaults to
 * Till::cardExists against Sql::db(), and setCardCheck can replace it.
 */
#include "cashier/forms/ShuaKaUnit.h"

#include "cashier/Till.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/EnterKey.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/Sql.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TShuaKaForm::TShuaKaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TShuaKaForm"));
    setWindowTitle(QStringLiteral("会员卡"));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("请刷卡："), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_cardNoEdit = new QLineEdit(this);
    m_cardNoEdit->setObjectName(QStringLiteral("Edit1"));
    // A card reader ends its number with Enter, so Enter confirms the same way as the OK button.
    EnterKey::onEnter(m_cardNoEdit, [this] { onConfirm(); });
    const DialogButtons buttons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &TShuaKaForm::onConfirm);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_check = [](const QString& card) { return Till::cardExists(card, Sql::db()); };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_cardNoEdit);
    layout->addLayout(buttons.row);
}

std::optional<QString> TShuaKaForm::askCard()
{
    m_cardNoEdit->clear();
    m_cardNo.clear();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_cardNo;
}

void TShuaKaForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus and selection put the reader's keystrokes straight into the field, replacing any
    // earlier text.
    m_cardNoEdit->setFocus();
    m_cardNoEdit->selectAll();
}

void TShuaKaForm::onConfirm()
{
    const QString card = m_cardNoEdit->text();
    bool exists = false;
    try {
        exists = m_check(card);
    } catch (const DbError& e) {
        MessageBox::error(this, e.text());
        return;
    }
    if (!exists) {
        // An unknown card keeps the dialog open so the number can be entered again.
        MessageBox::info(this, QStringLiteral("卡号：") + card + QStringLiteral("不存在，请重新输入"));
        return;
    }
    // Stored before accept(), because askCard returns m_cardNo once exec() comes back Accepted.
    m_cardNo = card;
    accept();
}
