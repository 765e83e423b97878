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
    m_Edit1 = named(new QLineEdit, "Edit1");
    m_Edit2 = named(new QLineEdit, "Edit2");
    m_Edit3 = passwordEdit("Edit3");
    m_Edit4 = passwordEdit("Edit4");
    const DialogButtons buttons(this);
    m_Button1 = buttons.ok;
    m_Button2 = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(
        labelledGrid({{"姓名：", m_Edit1}, {"备注：", m_Edit2}, {"密码：", m_Edit3}, {"核对密码：", m_Edit4}}));
    layout->addLayout(buttons.row);

    connect(m_Button1, &QPushButton::clicked, this, &TOPForm::Button1Click);
    connect(m_Button2, &QPushButton::clicked, this, &TOPForm::reject);
    enterChain({m_Edit1, m_Edit2, m_Edit3, m_Edit4}, [this] { Button1Click(); });
}

void TOPForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first characters typed go into the first field the operator may change.
    focusFirst({m_Edit1, m_Edit2, m_Edit3, m_Edit4});
}

void TOPForm::setOperator(const QString& name, const QString& remark, bool nameLocked)
{
    m_Edit1->setText(name);
    m_Edit1->setEnabled(!nameLocked);
    m_Edit2->setText(remark);
    m_Edit3->clear();
    m_Edit4->clear();
}

OperatorService::OperatorEdit TOPForm::values() const
{
    return {m_Edit1->text(), m_Edit2->text(), m_Edit3->text(), m_Edit4->text()};
}

void TOPForm::Button1Click()
{
    const QString error = m_saver ? m_saver(values()) : QString();
    if (!error.isEmpty()) {
        MessageBox::info(this, error);
        focusFirst({m_Edit1, m_Edit2, m_Edit3, m_Edit4});
        return;
    }
    m_Edit3->clear();
    m_Edit4->clear();
    accept();
}
