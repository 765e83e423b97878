/*
 * Locks the till with an application-modal dialog that only a correct password ends. The name list
 * comes from TillLock::unlockers for the operator on duty. onUnlock asks TillLock::mayUnlock and
 * accepts, or shows a red refusal and clears the password. Escape and the window's close are both
 * disabled until the dialog has been accepted, so lock() returns only after an unlock.
 */
#include "app/forms/LockDialog.h"

#include "app/TillLock.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LockDialog::LockDialog(const QString& onDuty, QWidget* parent)
    : QDialog(parent), m_onDuty(onDuty), m_name(new QComboBox(this)), m_password(new QLineEdit(this)),
      m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("LockDialog"));
    setWindowTitle(QStringLiteral("系统已锁定"));
    setWindowModality(Qt::ApplicationModal);
    // The close and help buttons are removed from the title bar, leaving the unlock button as the
    // way out.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    m_name->setObjectName(QStringLiteral("LockName"));
    m_name->addItems(TillLock::unlockers(onDuty));
    m_password->setObjectName(QStringLiteral("LockPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_message->setObjectName(QStringLiteral("LockMessage"));
    auto* unlock = new QPushButton(QStringLiteral("解锁"), this);
    unlock->setObjectName(QStringLiteral("LockUnlock"));
    unlock->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员："), m_name);
    form->addRow(QStringLiteral("密码："), m_password);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("系统已锁定。请当班收银员或系统管理员输入密码解锁。"), this);
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(unlock, 0, Qt::AlignRight);
    connect(unlock, &QPushButton::clicked, this, &LockDialog::onUnlock);
    connect(m_password, &QLineEdit::returnPressed, this, &LockDialog::onUnlock);
    m_password->setFocus();
}

void LockDialog::lock(const QString& onDuty, QWidget* parent)
{
    LockDialog dialog(onDuty, parent);
    // exec() blocks here; only accept() in onUnlock can end it.
    dialog.exec();
}

void LockDialog::onUnlock()
{
    if (TillLock::mayUnlock(m_onDuty, m_name->currentText(), m_password->text())) {
        accept();
        return;
    }
    m_message->setText(QStringLiteral("密码错误，请重新输入"));
    m_message->setStyleSheet(QStringLiteral("color: red;"));
    m_password->clear();
    m_password->setFocus();
}

// Escape calls reject(); the empty body keeps the dialog open.
void LockDialog::reject() {}

void LockDialog::closeEvent(QCloseEvent* event)
{
    // result() is Accepted only after accept(); any other close request is ignored.
    if (result() != QDialog::Accepted)
        event->ignore();
}
