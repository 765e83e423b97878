/*
 * Runs the handover dialog, where the next operator takes over or the last one goes off duty. Each
 * show refills the operator list and clears and focuses the password. Take-over checks the
 * password through passwordAccepted, then runs the optional before-handover hook with the new
 * name, then emits takenOver and closes. Off duty runs the hook with an empty name, closes, and
 * emits offDuty. The main window turns these signals into an operator change or a program close.
 */
#include "app/forms/JiaoBanUnit.h"

#include "app/OperatorService.h"
#include "app/forms/FormHelpers.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace FormHelpers;

TJiaoBanForm::TJiaoBanForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TJiaoBanForm"));
    setWindowTitle(QStringLiteral("交接班"));

    auto* heading = named(label("操作员交接班"), "Label1");
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    m_operatorName = named(new QComboBox, "ComboBox1");
    m_operatorName->setEditable(true); // a name may also be typed
    m_password = passwordEdit("Edit1");
    m_takeOverButton = button("Button2", "接班");
    m_offDutyButton = button("Button3", "下班");
    m_cancelButton = button("Button4", "取消");

    auto* grid = new QGridLayout;
    grid->addWidget(label("操作员："), 0, 0);
    grid->addWidget(m_operatorName, 0, 1);
    grid->addWidget(label("您的密码："), 1, 0);
    grid->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_takeOverButton);
    buttons->addWidget(m_offDutyButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_takeOverButton, &QPushButton::clicked, this, &TJiaoBanForm::onTakeOver);
    connect(m_offDutyButton, &QPushButton::clicked, this, &TJiaoBanForm::onOffDuty);
    connect(m_cancelButton, &QPushButton::clicked, this, &TJiaoBanForm::onCancel);
    // Enter in the password takes over.
    enterChain({m_operatorName, m_password}, [this] { onTakeOver(); });
}

void TJiaoBanForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TJiaoBanForm::FormShow()
{
    resetOperatorPrompt(this, m_operatorName, m_password);
}

void TJiaoBanForm::onTakeOver()
{
    const QString name = m_operatorName->currentText();
    // The typed name is not checked against the operator list first as it is at login; a wrong
    // password, or a failed database read, leaves the password selected for retyping.
    if (!passwordAccepted(this, name, m_password->text(), QStringLiteral("操作员与密码错误，请检查"))) {
        selectRefused(m_password);
        return;
    }
    // A hook that refuses stops the handover and leaves the dialog open with the password still
    // typed.
    if (m_beforeHandover && !m_beforeHandover(name))
        return;
    // The password is cleared before the signal so it does not stay in the hidden dialog.
    m_password->clear();
    Q_EMIT takenOver(name);
    close();
}

void TJiaoBanForm::onOffDuty()
{
    if (m_beforeHandover && !m_beforeHandover(QString()))
        return;
    // The dialog closes before offDuty is emitted, so it is already hidden when receivers react.
    close();
    Q_EMIT offDuty();
}

void TJiaoBanForm::onCancel()
{
    close();
}
