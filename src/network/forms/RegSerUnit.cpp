#include "network/forms/RegSerUnit.h"

#include "common/forms/ErrorDisplay.h"
#include "data/Sql.h"
#include "network/ServerConnector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRegSerForm::TRegSerForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TRegSerForm"));
    setWindowTitle(QStringLiteral("注册服务器"));
    auto* label = new QLabel(QStringLiteral("请输入服务器名:"));
    label->setObjectName(QStringLiteral("Label1"));
    m_Edit1 = new QLineEdit;
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TRegSerForm::Button1Click);
}

std::optional<QString> TRegSerForm::run()
{
    m_host.clear();
    m_Edit1->clear();
    m_Edit1->setFocus();
    if (exec() != QDialog::Accepted || m_host.isEmpty())
        return std::nullopt;
    return m_host;
}

void TRegSerForm::Button1Click()
{
    ErrorDisplay::run(this, [this] {
        m_host = ServerConnector::registerHost(Sql::db(), m_Edit1->text(), m_suffix);
        accept();
    });
}
