#include "app/forms/OPUnit.h"

#include "app/forms/FormHelpers.h"
#include "common/forms/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace FormHelpers;

TOPForm::TOPForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OPForm"));
    setWindowTitle(QStringLiteral("操作员"));
    m_Edit1 = named(new QLineEdit, "Edit1");
    m_Edit2 = named(new QLineEdit, "Edit2");
    m_Edit3 = passwordEdit("Edit3");
    m_Edit4 = passwordEdit("Edit4");
    m_Button1 = button("Button1", "确定");
    m_Button2 = button("Button2", "取消");

    auto* grid = new QGridLayout;
    grid->addWidget(label("姓名："), 0, 0);
    grid->addWidget(m_Edit1, 0, 1);
    grid->addWidget(label("备注："), 1, 0);
    grid->addWidget(m_Edit2, 1, 1);
    grid->addWidget(label("密码："), 2, 0);
    grid->addWidget(m_Edit3, 2, 1);
    grid->addWidget(label("核对密码："), 3, 0);
    grid->addWidget(m_Edit4, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Button1);
    buttons->addWidget(m_Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_Button1, &QPushButton::clicked, this, &TOPForm::Button1Click);
    connect(m_Button2, &QPushButton::clicked, this, &TOPForm::reject);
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
        return;
    }
    m_Edit3->clear();
    m_Edit4->clear();
    accept();
}
