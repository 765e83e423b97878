/*
 * Reuses the TSPDWSZForm editor for the branch table TB_QY, listing its BH and MC columns. The
 * record panel gets line edits for BH, MC, ADDR and TEL and a memo for BZ. The BH edit is passed
 * to setFixed. Deleting is skipped for the branch whose BH is "0".
 */
#include "goods/forms/dictionaries/FenDianSZUnit.h"

#include "data/BaseInfoDMUnit.h"
#include "data/TableObject.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TFenDianForm::TFenDianForm(TBaseInfoDM* dm, QWidget* parent) : TSPDWSZForm(dm, parent)
{
    setObjectName(QStringLiteral("TFenDianForm"));
    configure(
        dm->TB_QY(), QStringLiteral("分店设置"),
        {{QStringLiteral("BH"), QStringLiteral("编号"), true}, {QStringLiteral("MC"), QStringLiteral("名称"), true}},
        false);
    const QList<QPair<const char*, const char*>> fields = {
        {"BH", "编号:"}, {"MC", "名称:"}, {"ADDR", "地址:"}, {"TEL", "电话:"}};
    int n = 1;
    for (const auto& f : fields) {
        auto* edit = new QLineEdit(this);
        // Edits are named DBEdit1 to DBEdit4 in the order of the fields above.
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(n++));
        addPanelField(edit, QString::fromLatin1(f.first), QString::fromUtf8(f.second));
        if (qstrcmp(f.first, "BH") == 0)
            setFixed(edit);
    }
    // The remark is kept in the branch's BZ, so it belongs to the branch it was typed for.
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setMaximumHeight(80);
    addPanelField(memo, QStringLiteral("BZ"), QStringLiteral("备注:"));
}

void TFenDianForm::onDelete()
{
    const int row = currentRow();
    // With no current row, or on the branch numbered "0", the base delete is never reached, so
    // that branch cannot be removed from this window.
    if (row < 0 || m_table->value(row, QStringLiteral("BH")).toString() == QLatin1String("0"))
        return;
    TSPDWSZForm::onDelete();
}
