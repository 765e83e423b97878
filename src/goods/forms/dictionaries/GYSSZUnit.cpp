/*
 * Configures the shared dictionary window for the supplier table TB_GYS, with a read-only grid of
 * number and name beside a panel of ten line edits, each bound to one supplier column.
 */
#include "goods/forms/dictionaries/GYSSZUnit.h"

#include "data/BaseInfoDMUnit.h"

#include <QLineEdit>

TGYSSZForm::TGYSSZForm(TBaseInfoDM* dm, QWidget* parent) : TSPDWSZForm(dm, parent)
{
    setObjectName(QStringLiteral("TGYSSZForm"));
    configure(
        dm->TB_GYS(), QStringLiteral("商品供应商设置"),
        {{QStringLiteral("BH"), QStringLiteral("编号"), true}, {QStringLiteral("MC"), QStringLiteral("名称"), true}},
        false);
    const QList<QPair<const char*, const char*>> fields = {
        {"BH", "供应商编号："}, {"MC", "供应商名称："}, {"LXR", "联系人："}, {"LXDH", "联系电话："}, {"SJ", "手机："},
        {"CZ", "传真："},       {"E_MAIL", "E_MAIL："}, {"YB", "邮编："},    {"DZ", "地址："},       {"SM", "说明："}};
    // Edits are named in list order, so BH gets DBEdit1 and SM, the tenth entry, gets DBEdit10.
    int n = 1;
    for (const auto& f : fields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(n++));
        addPanelField(edit, QString::fromLatin1(f.first), QString::fromUtf8(f.second));
        // Only the BH edit is marked fixed, so loadPanel turns it read-only again after each load,
        // even when the row itself may be edited.
        if (qstrcmp(f.first, "BH") == 0)
            setFixed(edit);
    }
}
