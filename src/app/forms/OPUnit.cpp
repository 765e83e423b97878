/*
 * Edits one operator's name, remark and password in a modal dialog. The caller fills it through
 * setOperator and installs a Saver. Each confirmation passes the four typed values to that Saver,
 * which answers with error text or nothing. An error is shown and the dialog stays open; an empty
 * answer clears the password fields and accepts.
 */
#include "app/forms/OPUnit.h"

#include "app/forms/FormHelpers.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace FormHelpers;

TOPForm::TOPForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TOPForm"));
    setWindowTitle(QStringLiteral("操作员"));
    m_name = named(new QLineEdit, "Edit1");
    m_remark = named(new QLineEdit, "Edit2");
    m_password = passwordEdit("Edit3");
    m_passwordAgain = passwordEdit("Edit4");
    const DialogButtons buttons(this);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labelledGrid(
        {{"姓名：", m_name}, {"备注：", m_remark}, {"密码：", m_password}, {"核对密码：", m_passwordAgain}}));
    layout->addLayout(buttons.row);

    connect(m_okButton, &QPushButton::clicked, this, &TOPForm::onConfirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &TOPForm::reject);
    enterChain({m_name, m_remark, m_password, m_passwordAgain}, [this] { onConfirm(); });
}

void TOPForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first characters typed go into the first field the operator may change.
    focusFirst({m_name, m_remark, m_password, m_passwordAgain});
}

void TOPForm::setOperator(const QString& name, const QString& remark, bool nameLocked)
{
    m_name->setText(name);
    // With nameLocked the name is shown but cannot be edited.
    m_name->setEnabled(!nameLocked);
    m_remark->setText(remark);
    m_password->clear();
    m_passwordAgain->clear();
}

OperatorService::OperatorEdit TOPForm::values() const
{
    return {m_name->text(), m_remark->text(), m_password->text(), m_passwordAgain->text()};
}

void TOPForm::onConfirm()
{
    // Without a Saver the error stays empty, so the dialog accepts without anything being saved.
    const QString error = m_saver ? m_saver(values()) : QString();
    if (!error.isEmpty()) {
        MessageBox::info(this, error);
        focusFirst({m_name, m_remark, m_password, m_passwordAgain});
        return;
    }
    // Cleared before accepting, so values() read afterwards carries empty passwords.
    m_password->clear();
    m_passwordAgain->clear();
    accept();
}
