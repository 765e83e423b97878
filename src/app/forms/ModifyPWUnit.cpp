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
    m_ComboBox1 = named(new QComboBox, "ComboBox1");
    m_Edit1 = passwordEdit("Edit1");
    m_Edit2 = passwordEdit("Edit2");
    m_Edit3 = passwordEdit("Edit3");
    const DialogButtons buttons(this);
    m_Button1 = buttons.ok;
    m_Button2 = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labelledGrid(
        {{"操作员：", m_ComboBox1}, {"旧密码：", m_Edit1}, {"新密码：", m_Edit2}, {"确认密码：", m_Edit3}}));
    layout->addLayout(buttons.row);

    connect(m_Button1, &QPushButton::clicked, this, &TModifyPWForm::Button1Click);
    connect(m_Button2, &QPushButton::clicked, this, &TModifyPWForm::reject);
    enterChain({m_ComboBox1, m_Edit1, m_Edit2, m_Edit3}, [this] { Button1Click(); });
}

void TModifyPWForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TModifyPWForm::FormShow()
{
    ErrorDisplay::run(this, [this] { fillOperatorList(m_ComboBox1, OperatorService::operatorNames()); });
    m_Edit1->clear();
    m_Edit2->clear();
    m_Edit3->clear();
    m_Edit1->setFocus();
}

void TModifyPWForm::Button1Click()
{
    using OperatorService::PasswordChange;
    PasswordChange outcome = PasswordChange::Changed;
    if (!ErrorDisplay::run(this, [&] {
            outcome = OperatorService::changePassword(m_ComboBox1->currentText(), m_Edit1->text(), m_Edit2->text(),
                                                      m_Edit3->text());
        }))
        return;
    switch (outcome) {
    case PasswordChange::ConfirmationDiffers:
        MessageBox::info(this, QStringLiteral("新密码与确认密码不一致，请检查"));
        selectRefused(m_Edit3);
        return;
    case PasswordChange::WrongOldPassword:
        MessageBox::info(this, QStringLiteral("旧密码输入错误，请检查"));
        selectRefused(m_Edit1);
        return;
    case PasswordChange::Changed:
        break;
    }
    // Typed passwords do not stay in the window.
    m_Edit1->clear();
    m_Edit2->clear();
    m_Edit3->clear();
    accept();
}
