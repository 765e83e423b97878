/*
 * Configures the shared dictionary window for the colour marks in TB_SB, edited in a grid of
 * number and name.
 */
#include "goods/forms/dictionaries/SeBiaoSZUnit.h"

#include "data/BaseInfoDMUnit.h"

TSeBiaoSZForm::TSeBiaoSZForm(TBaseInfoDM* dm, QWidget* parent) : TSPDWSZForm(dm, parent)
{
    setObjectName(QStringLiteral("TSeBiaoSZForm"));
    configure(
        dm->TB_SB(), QStringLiteral("色标设置"),
        {{QStringLiteral("BH"), QStringLiteral("编号"), true}, {QStringLiteral("MC"), QStringLiteral("名称"), false}},
        true);
}
