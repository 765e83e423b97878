/*
 * Configures the shared dictionary window for the goods models in TB_XH, edited in a grid of
 * number and name.
 */
#include "goods/forms/dictionaries/SPXHSZUnit.h"

#include "data/BaseInfoDMUnit.h"

TSPXHSZForm::TSPXHSZForm(TBaseInfoDM* dm, QWidget* parent) : TSPDWSZForm(dm, parent)
{
    setObjectName(QStringLiteral("TSPXHSZForm"));
    configure(
        dm->TB_XH(), QStringLiteral("商品型号设置"),
        {{QStringLiteral("BH"), QStringLiteral("编号"), false}, {QStringLiteral("MC"), QStringLiteral("名称"), false}},
        true);
}
