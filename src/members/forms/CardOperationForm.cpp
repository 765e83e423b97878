/*
 * Builds the shared frame of the card windows. Subclasses fill a form layout through addShown,
 * addTyped and addRow, and it sits above a right-aligned row holding the 确定 and 取消 buttons. 确定
 * calls the subclass's onConfirm, while 取消 only closes. After a change goes through, a subclass
 * calls done, which closes the window and emits cardChanged.
 */
#include "members/forms/CardOperationForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace MemberFormKit;

CardOperationForm::CardOperationForm(QWidget* parent, const char* objectName, const QString& caption)
    : Window(parent, objectName, caption), m_form(new QFormLayout)
{
    m_confirmButton = button(this, "Button1", "确定");
    m_cancelButton = button(this, "Button2", "取消");
    auto* buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
    // Whatever onConfirm a subclass provides runs on 确定.
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { onConfirm(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

QLineEdit* CardOperationForm::addShown(const char* name, const char* caption)
{
    // addShown differs from addTyped only in starting empty and passing true to edit.
    QLineEdit* e = edit(this, name, QString(), true);
    m_form->addRow(QString::fromUtf8(caption), e);
    return e;
}

QLineEdit* CardOperationForm::addTyped(const char* name, const char* caption, const QString& text)
{
    QLineEdit* e = edit(this, name, text);
    m_form->addRow(QString::fromUtf8(caption), e);
    return e;
}

void CardOperationForm::addRow(const char* caption, QWidget* field)
{
    m_form->addRow(QString::fromUtf8(caption), field);
}

void CardOperationForm::done(const QString& cardNo)
{
    // The window closes before the signal is emitted, so listeners such as the member list's
    // refresh run with this window already gone.
    close();
    Q_EMIT cardChanged(cardNo);
}
