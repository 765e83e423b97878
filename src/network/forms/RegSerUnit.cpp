#include "network/forms/RegSerUnit.h"
#include "network/forms/PromptLayout.h"

#include "common/forms/ErrorDisplay.h"
#include "data/Sql.h"
#include "network/ServerConnector.h"

#include <QLineEdit>
#include <QPushButton>

TRegSerForm::TRegSerForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TRegSerForm"));
    const PromptLayout parts =
        PromptLayout::build(this, QStringLiteral("注册服务器"), QStringLiteral("请输入服务器名:"));
    m_Edit1 = parts.field;
    connect(parts.ok, &QPushButton::clicked, this, &TRegSerForm::Button1Click);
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
