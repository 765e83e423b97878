/*
 * Configures the shared dictionary window for the upgrade-card levels in TB_SJ, edited directly in
 * the grid with four columns: level number, level name, upgrade amount and discount.
 */
#include "goods/forms/dictionaries/SJKSZUnit.h"

#include "data/BaseInfoDMUnit.h"

TSJKSZForm::TSJKSZForm(TBaseInfoDM* dm, QWidget* parent) : TSPDWSZForm(dm, parent)
{
    setObjectName(QStringLiteral("TSJKSZForm"));
    configure(dm->TB_SJ(), QStringLiteral("升级卡设置"),
              {{QStringLiteral("JBH"), QStringLiteral("级别号"), true},
               {QStringLiteral("JBMC"), QStringLiteral("级别名称"), false},
               {QStringLiteral("SJJE"), QStringLiteral("累积升级消费金额"), false},
               {QStringLiteral("ZK"), QStringLiteral("折扣"), false}},
              true);
}
