/*
 * Changes a card's password once the holder supplies the old one. The constructor lays out the
 * card number and three masked password fields. FormShow clears the passwords, takes the number
 * from m_card when there is one, and focuses the first field that still needs typing. onConfirm
 * checks the entries inside guard and asks CardDesk to make the change. Only when guard reports
 * success does it clear the passwords and hand the trimmed card number to done.
 */
#include "members/forms/ModifyHYPWUnit.h"

#include "members/CardDesk.h"

#include <QLineEdit>
#include <QPushButton>

using namespace MemberFormKit;

TModifyHYPWForm::TModifyHYPWForm(QWidget* parent)
    : CardOperationForm(parent, "TModifyHYPWForm", QStringLiteral("修改磁卡密码"))
{
    m_confirmButton->setText(QStringLiteral("确认"));
    m_cardNo = addTyped("Edit1", "卡号：");
    m_oldPassword = addTyped("Edit2", "旧密码：");
    m_newPassword = addTyped("Edit3", "新密码：");
    m_confirmPassword = addTyped("Edit4", "确认密码：");
    for (QLineEdit* e : {m_oldPassword, m_newPassword, m_confirmPassword})
        e->setEchoMode(QLineEdit::Password);
    enterMovesFocus({m_cardNo, m_oldPassword, m_newPassword});
    // Enter in the last field presses confirm, so the whole form can be filled and sent from the
    // keyboard.
    connect(m_confirmPassword, &QLineEdit::returnPressed, m_confirmButton, &QPushButton::click);
}

void TModifyHYPWForm::clearPasswords()
{
    m_oldPassword->clear();
    m_newPassword->clear();
    m_confirmPassword->clear();
}

void TModifyHYPWForm::FormShow()
{
    // Typed passwords never wait in a hidden window.
    clearPasswords();
    if (!m_card.cardNo.isEmpty())
        m_cardNo->setText(m_card.cardNo);
    (m_cardNo->text().isEmpty() ? m_cardNo : m_oldPassword)->setFocus();
}

void TModifyHYPWForm::onConfirm()
{
    const bool changed = guard(this, [this] {
        if (m_cardNo->text().trimmed().isEmpty())
            throw CardError(QStringLiteral("请输入卡号"));
        // The two new entries must match exactly before anything reaches the database.
        if (m_newPassword->text() != m_confirmPassword->text())
            throw CardError(QStringLiteral("新密码与确认密码不一致，请检查"));
        CardDesk(db()).changePassword(m_cardNo->text().trimmed(), m_oldPassword->text(), m_newPassword->text());
    });
    // When guard reports false, the method ends here without clearing, so the typed entries stay
    // for correction.
    if (!changed)
        return;
    clearPasswords();
    done(m_cardNo->text().trimmed());
}
