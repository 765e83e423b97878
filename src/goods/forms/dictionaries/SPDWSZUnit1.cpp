/*
 * Configures the shared dictionary window for the goods units in TB_DW, edited directly in a grid
 * of number and name.
 */
#include "goods/forms/dictionaries/SPDWSZUnit1.h"

#include "data/BaseInfoDMUnit.h"

TSPDWSZForm1::TSPDWSZForm1(TBaseInfoDM* dm, QWidget* parent) : TSPDWSZForm(dm, parent)
{
    setObjectName(QStringLiteral("TSPDWSZForm1"));
    configure(
        dm->TB_DW(), QStringLiteral("商品单位设置"),
        {{QStringLiteral("BH"), QStringLiteral("编号"), true}, {QStringLiteral("MC"), QStringLiteral("名称"), false}},
        true);
}
