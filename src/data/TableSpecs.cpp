/*
 * Builds, once, the list of TableSpecs that every TableObject looks up by object name. Each spec
 * pairs an object name with its table and module, and may add a sequence with its number column,
 * insert defaults and the branch default. makeSpecs runs on the first call to all() through a
 * function-local static, and find() scans that list linearly.
 */
#include "data/TableSpecs.h"

#include "data/Sequences.h"

#include <stdexcept>

namespace {

// A fresh spec has no numbering, no defaults and no branch default, with mark on, as the struct's
// member initialisers give.
TableSpec spec(const char* object, const char* table, const char* module)
{
    TableSpec s;
    s.objectName = QString::fromLatin1(object);
    s.table = QString::fromLatin1(table);
    s.module = QString::fromLatin1(module);
    return s;
}

// Takes the spec by value and returns the changed copy, so it can wrap a spec() call inline.
TableSpec numbered(TableSpec s, int sequence, const char* column)
{
    s.sequence = sequence;
    s.numberColumn = QString::fromLatin1(column);
    return s;
}

QList<TableSpec> makeSpecs()
{
    const char* base = "TBaseInfoDM";
    const char* goods = "TShangPinGLDM";
    const char* tools = "TXTGJDM";

    QList<TableSpec> specs;
    specs << numbered(spec("TB_GYS", "GYS_TAB", base), Sequences::Suppliers, "BH");
    specs << numbered(spec("TB_DW", "DW_TAB", base), Sequences::Units, "BH");
    specs << numbered(spec("TB_SB", "SB_TAB", base), Sequences::Colours, "BH");
    specs << numbered(spec("TB_XH", "XH_TAB", base), Sequences::Models, "BH");
    specs << numbered(spec("TB_XFSM", "XFSM_TAB", base), Sequences::ConsumptionNotes, "BH");
    specs << numbered(spec("TB_SJ", "SJ_TAB", base), Sequences::UpgradeLevels, "JBH");
    specs << numbered(spec("TB_QY", "QY_TAB", base), Sequences::Branches, "BH");
    specs << numbered(spec("TB_SERVER", "SERVER_INFO", base), Sequences::Servers, "BH");
    specs << spec("TB_STAFF", "STAFF_TAB", base);
    specs << spec("TB_KFKTC", "KFKTC_TAB", base);
    specs << spec("TB_PARAMS", "PARAMS_TAB", base);

    // A new category gets both a number and an LM value before it is ever posted, and its QYBH is
    // set to this shop's branch.
    TableSpec categories = numbered(spec("TB_SPFL", "SPFL_TAB", goods), Sequences::Categories, "BH");
    categories.defaults = {{QStringLiteral("LM"), QStringLiteral("未命名")}};
    categories.branchDefault = true;
    specs << categories;

    // Goods rows have no sequence, so append() fills no number column for them. The defaults zero
    // four numeric columns, set CXZK and HYZK to 100, set SFCX, SFJF and SFDZ to 1, and start SFPD
    // at 0.
    TableSpec goodsRow = spec("TB_SP_INFO", "SP_INFO", goods);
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

    specs << spec("TB_XHKCMX", "XHKCMX_TAB", goods);

    specs << spec("TB_OP", "OP_TAB", tools);
    return specs;
}

} // namespace

namespace TableSpecs {

const QList<TableSpec>& all()
{
    // C++11 makes this static's initialisation happen once, even when several threads call all()
    // first.
    static const QList<TableSpec> specs = makeSpecs();
    return specs;
}

const TableSpec& find(const QString& objectName)
{
    for (const TableSpec& s : all()) {
        if (s.objectName == objectName)
            return s;
    }
    // An unknown name throws here, and the TableObject constructor lets the exception pass.
    throw std::invalid_argument("unknown table object: " + objectName.toStdString());
}

} // namespace TableSpecs
