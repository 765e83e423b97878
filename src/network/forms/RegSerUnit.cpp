/*
 * Dialog that registers a server host. run() clears the field and the last result, then blocks.
 * onConfirm hands the typed text and the suffix from setSuffix to ServerConnector::registerHost.
 */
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
    m_hostField = parts.field;
    connect(parts.ok, &QPushButton::clicked, this, &TRegSerForm::onConfirm);
}

std::optional<QString> TRegSerForm::run()
{
    m_host.clear();
    m_hostField->clear();
    m_hostField->setFocus();
    if (exec() != QDialog::Accepted || m_host.isEmpty())
        return std::nullopt;
    return m_host;
}

void TRegSerForm::onConfirm()
{
    ErrorDisplay::run(this, [this] {
        m_host = ServerConnector::registerHost(Sql::db(), m_hostField->text(), m_suffix);
        // accept sits inside the guarded call, so an empty name or a database error keeps the
        // dialog open.
        accept();
    });
}
