#include "data/TableSpecs.h"

#include "data/Sequences.h"

#include <stdexcept>

namespace {

TableSpec spec(const char* object, const char* table, const char* module)
{
    TableSpec s;
    s.objectName = QString::fromLatin1(object);
    s.table = QString::fromLatin1(table);
    s.module = QString::fromLatin1(module);
    return s;
}

TableSpec numbered(TableSpec s, int sequence, const char* column)
{
    s.sequence = sequence;
    s.numberColumn = QString::fromLatin1(column);
    return s;
}

TableSpec tombstoned(TableSpec s, std::initializer_list<const char*> keys)
{
    s.tombstone = s.table + QStringLiteral("_DEL");
    for (const char* key : keys)
        s.tombstoneKeys << QString::fromLatin1(key);
    return s;
}

QList<TableSpec> makeSpecs()
{
    const char* base = "TBaseInfoDM";
    const char* goods = "TShangPinGLDM";
    const char* tools = "TXTGJDM";

    QList<TableSpec> specs;
    specs << tombstoned(numbered(spec("TB_GYS", "GYS_TAB", base), Sequences::Suppliers, "BH"), {"BH"});
    specs << tombstoned(numbered(spec("TB_DW", "DW_TAB", base), Sequences::Units, "BH"), {"BH"});
    specs << tombstoned(numbered(spec("TB_SB", "SB_TAB", base), Sequences::Colours, "BH"), {"BH"});
    specs << tombstoned(numbered(spec("TB_XH", "XH_TAB", base), Sequences::Models, "BH"), {"BH"});
    specs << tombstoned(numbered(spec("TB_XFSM", "XFSM_TAB", base), Sequences::ConsumptionNotes, "BH"), {"BH"});
    specs << tombstoned(numbered(spec("TB_SJ", "SJ_TAB", base), Sequences::UpgradeLevels, "JBH"), {"JBH"});
    specs << tombstoned(numbered(spec("TB_QY", "QY_TAB", base), Sequences::Branches, "BH"), {"BH"});
    specs << tombstoned(numbered(spec("TB_SERVER", "SERVER_INFO", base), Sequences::Servers, "BH"),
                        {"BH", "HOST", "IP"});
    specs << tombstoned(spec("TB_STAFF", "STAFF_TAB", base), {"QYBH", "GH"});
    specs << spec("TB_KFKTC", "KFKTC_TAB", base);
    specs << spec("TB_PARAMS", "PARAMS_TAB", base);

    TableSpec categories =
        tombstoned(numbered(spec("TB_SPFL", "SPFL_TAB", goods), Sequences::Categories, "BH"), {"QYBH", "BH"});
    categories.defaults = {{QStringLiteral("LM"), QStringLiteral("未命名")}};
    categories.branchDefault = true;
    specs << categories;

    TableSpec goodsRow = tombstoned(spec("TB_SP_INFO", "SP_INFO", goods), {"QYBH", "BH"});
    goodsRow.defaults = {{QStringLiteral("MC"), QStringLiteral("未命名")},
                         {QStringLiteral("KC"), 0.0},
                         {QStringLiteral("LSJ"), 0.0},
                         {QStringLiteral("BJSL"), 0.0},
                         {QStringLiteral("JHJ"), 0.0},
                         {QStringLiteral("CXZK"), 100.0},
                         {QStringLiteral("HYZK"), 100.0},
                         {QStringLiteral("SFCX"), 1},
                         {QStringLiteral("SFJF"), 1},
                         {QStringLiteral("SFDZ"), 1},
                         {QStringLiteral("SFPD"), 0}};
    goodsRow.branchDefault = true;
    specs << goodsRow;

    specs << tombstoned(spec("TB_XHKCMX", "XHKCMX_TAB", goods), {"QYBH", "XHBH", "SPBH"});

    specs << tombstoned(spec("TB_OP", "OP_TAB", tools), {"QYBH", "XM"});
    return specs;
}

} // namespace

namespace TableSpecs {

const QList<TableSpec>& all()
{
    static const QList<TableSpec> specs = makeSpecs();
    return specs;
}

const TableSpec& find(const QString& objectName)
{
    for (const TableSpec& s : all()) {
        if (s.objectName == objectName)
            return s;
    }
    throw std::invalid_argument("unknown table object: " + objectName.toStdString());
}

} // namespace TableSpecs
