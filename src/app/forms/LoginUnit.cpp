/*
 * Runs the borderless login dialog. Each show clears the remembered operator and emits shown()
 * after the fields are reset. While the shop is open the name list is refilled; otherwise both
 * fields are emptied and disabled. onConfirm refuses an unknown name, then a wrong password, and
 * only then stores the name and accepts. ask() runs the dialog and returns that name when it was
 * accepted.
 */
#include "app/forms/LoginUnit.h"

#include "app/OperatorService.h"
#include "app/forms/FormHelpers.h"
#include "common/forms/EnterKey.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace FormHelpers;

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TLoginForm"));
    setWindowTitle(QStringLiteral("操作员登录"));

    auto* heading = named(label("操作员登录"), "Label1");
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    auto* note = named(label("         为了系统数据的安全与完整，请验证您的姓名和密码。"), "Label2");
    note->setWordWrap(true);

    m_operatorName = named(new QComboBox, "ComboBox1");
    // Only listed operator names can be chosen; none can be typed.
    m_operatorName->setEditable(false);
    m_password = passwordEdit("Edit1");
    // Enter in the password confirms, as the OK button does.
    EnterKey::onEnter(m_password, [this] { onConfirm(); });
    m_okButton = button("Button1", "确定");
    m_cancelButton = button("Button2", "取消");

    auto* grid = new QGridLayout;
    grid->addWidget(label("您的姓名："), 0, 0);
    grid->addWidget(m_operatorName, 0, 1);
    grid->addWidget(label("您的密码："), 1, 0);
    grid->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    // Borderless: a frame of its own shows where the dialog ends.
    auto* frame = named(new QFrame, "Panel1");
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &TLoginForm::onConfirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &TLoginForm::reject);
}

void TLoginForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    // shown() comes after FormShow, so receivers see the list already filled and the password
    // empty.
    Q_EMIT shown();
}

void TLoginForm::FormShow()
{
    // Cleared so operatorName() never reports an earlier login while the dialog is up again.
    m_operator.clear();
    if (m_shopOpen) {
        resetOperatorPrompt(this, m_operatorName, m_password);
    } else {
        // While the shop is closed the list stays empty, with no database read.
        m_operatorName->clear();
        m_password->clear();
    }
}

void TLoginForm::setShopOpen(bool open)
{
    m_shopOpen = open;
    m_operatorName->setEnabled(open);
    m_password->setEnabled(open);
    // A hidden dialog is refreshed by its next showEvent instead.
    if (isVisible())
        FormShow();
    m_okButton->setEnabled(open); // last: once it is enabled, the dialog is ready
}

std::optional<QString> TLoginForm::ask()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_operator;
}

void TLoginForm::onConfirm()
{
    // Enter in the password also reaches here, so a closed shop is checked even though the OK
    // button is disabled.
    if (!m_shopOpen)
        return;
    const QString name = m_operatorName->currentText();
    // An unknown name, or a failed lookup, stops the login before any password check.
    if (!operatorKnown(this, name))
        return;
    if (!passwordAccepted(this, name, m_password->text(), QStringLiteral("密码错误，请重新输入"))) {
        selectRefused(m_password);
        return;
    }
    // Stored before accept() so that ask() returns it after exec().
    m_operator = name;
    accept();
}
