/*
 * Configures the shared dictionary window for the server hosts in TB_SERVER, with a read-only grid
 * of host name and IP address and two bound line edits.
 */
#include "goods/forms/dictionaries/ServerSetUnit.h"

#include "data/BaseInfoDMUnit.h"

#include <QLineEdit>

TServerSetForm::TServerSetForm(TBaseInfoDM* dm, QWidget* parent) : TSPDWSZForm(dm, parent)
{
    setObjectName(QStringLiteral("TServerSetForm"));
    // The grid shows no BH column, so m_firstColumn becomes HOST, and onAdd maps a new row through
    // that column.
    configure(dm->TB_SERVER(), QStringLiteral("服务器设置"),
              {{QStringLiteral("HOST"), QStringLiteral("主机名"), true},
               {QStringLiteral("IP"), QStringLiteral("IP地址"), true}},
              false);
    auto* host = new QLineEdit(this);
    host->setObjectName(QStringLiteral("DBEdit1"));
    addPanelField(host, QStringLiteral("HOST"), QStringLiteral("主机名:"));
    auto* ip = new QLineEdit(this);
    ip->setObjectName(QStringLiteral("DBEdit2"));
    addPanelField(ip, QStringLiteral("IP"), QStringLiteral("IP地址:"));
}
