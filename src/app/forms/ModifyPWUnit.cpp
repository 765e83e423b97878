/*
 * Lets an operator's password be changed in a modal dialog. Each showing refills the operator list
 * and blanks the three password fields. Confirming hands the chosen name and the three typed
 * values to OperatorService::changePassword. A refused change leaves the dialog open with the
 * refused field selected, and a database error shown by ErrorDisplay also leaves it open. Only a
 * completed change closes it with accept.
 */
#include "app/forms/ModifyPWUnit.h"

#include "app/OperatorService.h"
#include "app/forms/FormHelpers.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace FormHelpers;

TModifyPWForm::TModifyPWForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TModifyPWForm"));
    setWindowTitle(QStringLiteral("修改操作员密码"));
    m_operatorName = named(new QComboBox, "ComboBox1");
    m_oldPassword = passwordEdit("Edit1");
    m_newPassword = passwordEdit("Edit2");
    m_confirmPassword = passwordEdit("Edit3");
    const DialogButtons buttons(this);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labelledGrid({{"操作员：", m_operatorName},
                                    {"旧密码：", m_oldPassword},
                                    {"新密码：", m_newPassword},
                                    {"确认密码：", m_confirmPassword}}));
    layout->addLayout(buttons.row);

    connect(m_okButton, &QPushButton::clicked, this, &TModifyPWForm::onConfirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &TModifyPWForm::reject);
    enterChain({m_operatorName, m_oldPassword, m_newPassword, m_confirmPassword}, [this] { onConfirm(); });
}

void TModifyPWForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every showing, so a reopened dialog keeps no passwords typed last time and lists
    // operators added since.
    FormShow();
}

void TModifyPWForm::FormShow()
{
    ErrorDisplay::run(this, [this] { fillOperatorList(m_operatorName, OperatorService::operatorNames()); });
    m_oldPassword->clear();
    m_newPassword->clear();
    m_confirmPassword->clear();
    m_oldPassword->setFocus();
}

void TModifyPWForm::onConfirm()
{
    using OperatorService::PasswordChange;
    // Read only when ErrorDisplay::run reports success; after a failure the method returns before
    // the switch.
    PasswordChange outcome = PasswordChange::Changed;
    if (!ErrorDisplay::run(this, [&] {
            outcome = OperatorService::changePassword(m_operatorName->currentText(), m_oldPassword->text(),
                                                      m_newPassword->text(), m_confirmPassword->text());
        }))
        return;
    switch (outcome) {
    case PasswordChange::ConfirmationDiffers:
        MessageBox::info(this, QStringLiteral("新密码与确认密码不一致，请检查"));
        // The dialog stays open with the other fields as typed, so only the refused value has to
        // be entered again.
        selectRefused(m_confirmPassword);
        return;
    case PasswordChange::WrongOldPassword:
        MessageBox::info(this, QStringLiteral("旧密码输入错误，请检查"));
        selectRefused(m_oldPassword);
        return;
    case PasswordChange::Changed:
        break;
    }
    // Typed passwords do not stay in the window.
    m_oldPassword->clear();
    m_newPassword->clear();
    m_confirmPassword->clear();
    accept();
}
