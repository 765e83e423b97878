#include "members/forms/ModifyHYPWUnit.h"

#include "members/CardDesk.h"

#include <QLineEdit>
#include <QPushButton>

using namespace MemberFormKit;

TModifyHYPWForm::TModifyHYPWForm(QWidget* parent)
    : CardOperationForm(parent, "ModifyHYPWForm", QStringLiteral("修改磁卡密码"))
{
    m_Button1->setText(QStringLiteral("确认"));
    m_Edit1 = addTyped("Edit1", "卡号：");
    m_Edit2 = addTyped("Edit2", "旧密码：");
    m_Edit3 = addTyped("Edit3", "新密码：");
    m_Edit4 = addTyped("Edit4", "确认密码：");
    for (QLineEdit* e : {m_Edit2, m_Edit3, m_Edit4})
        e->setEchoMode(QLineEdit::Password);
    enterMovesFocus({m_Edit1, m_Edit2, m_Edit3});
    connect(m_Edit4, &QLineEdit::returnPressed, m_Button1, &QPushButton::click);
}

void TModifyHYPWForm::clearPasswords()
{
    m_Edit2->clear();
    m_Edit3->clear();
    m_Edit4->clear();
}

void TModifyHYPWForm::FormShow()
{
    // Typed passwords never wait in a hidden window.
    clearPasswords();
    (m_Edit1->text().isEmpty() ? m_Edit1 : m_Edit2)->setFocus();
}

void TModifyHYPWForm::Button1Click()
{
    const bool changed = guard(this, [this] {
        if (m_Edit1->text().trimmed().isEmpty())
            throw CardError(QStringLiteral("请输入卡号"));
        if (m_Edit3->text() != m_Edit4->text())
            throw CardError(QStringLiteral("新密码与确认密码不一致，请检查"));
        CardDesk(db()).changePassword(m_Edit1->text().trimmed(), m_Edit2->text(), m_Edit3->text());
    });
    if (!changed)
        return;
    clearPasswords();
    done(m_Edit1->text().trimmed());
}
