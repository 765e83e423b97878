/*
 * Configures the shared dictionary window for the spending notes in TB_XFSM, edited in a grid of
 * number, name and remark.
 */
#include "goods/forms/dictionaries/XFSMSZUnit.h"

#include "data/BaseInfoDMUnit.h"

TXFSMSZForm::TXFSMSZForm(TBaseInfoDM* dm, QWidget* parent) : TSPDWSZForm(dm, parent)
{
    setObjectName(QStringLiteral("TXFSMSZForm"));
    configure(dm->TB_XFSM(), QStringLiteral("消费说明设置"),
              {{QStringLiteral("BH"), QStringLiteral("编号"), true},
               {QStringLiteral("MC"), QStringLiteral("名称"), false},
               {QStringLiteral("BZ"), QStringLiteral("备注"), false}},
              true);
}
