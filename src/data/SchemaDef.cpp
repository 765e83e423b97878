#include "data/SchemaDef.h"

#include "data/Migrations.h"
#include "data/SchemaChange.h"

int TableDef::columnIndex(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name == column)
            return i;
    }
    return -1;
}

const ColumnDef* TableDef::column(const QString& column) const
{
    const int i = columnIndex(column);
    return i < 0 ? nullptr : &columns.at(i);
}

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef& c : columns)
        names << c.name;
    return names;
}

namespace {

// Column defaults keep replication and later statements away from nulls: text is empty,
// numbers are 0. Dates stay null (no date is not a date), and so does the change mark,
// whose null means "never saved here".
ColumnDef c(const char* name, ColumnType type, const char* defaultSql = nullptr)
{
    ColumnDef def{QString::fromLatin1(name), type, QString(), false};
    if (defaultSql) {
        def.defaultSql = QString::fromUtf8(defaultSql);
    } else {
        switch (type) {
        case ColumnType::Text:
            def.defaultSql = QStringLiteral("''");
            break;
        case ColumnType::Integer:
        case ColumnType::Number:
        case ColumnType::Boolean:
            def.defaultSql = QStringLiteral("0");
            break;
        case ColumnType::Date:
        case ColumnType::DateTime:
            break;
        }
    }
    return def;
}

ColumnDef t(const char* name)
{
    return c(name, ColumnType::Text);
}
ColumnDef i(const char* name)
{
    return c(name, ColumnType::Integer);
}
ColumnDef n(const char* name)
{
    return c(name, ColumnType::Number);
}
ColumnDef b(const char* name)
{
    return c(name, ColumnType::Boolean);
}
ColumnDef d(const char* name)
{
    return c(name, ColumnType::Date);
}
ColumnDef dt(const char* name)
{
    return c(name, ColumnType::DateTime);
}
ColumnDef upState()
{
    return c("UP_STATE", ColumnType::Text, "");
}
ColumnDef percent(const char* name)
{
    return c(name, ColumnType::Number, "100");
}
ColumnDef nullable(ColumnDef def)
{
    def.defaultSql.clear();
    return def;
}
// A column of a unique key: never null, never empty text.
ColumnDef keyCol(ColumnDef def)
{
    def.required = true;
    def.defaultSql.clear();
    return def;
}

IndexDef idx(QStringList columns)
{
    return IndexDef{std::move(columns), false};
}
IndexDef uniq(QStringList columns)
{
    return IndexDef{std::move(columns), true};
}

QStringList L(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* s : names)
        out << QString::fromLatin1(s);
    return out;
}

TableDef table(const char* name, QList<ColumnDef> columns, QList<IndexDef> indexes = {})
{
    return TableDef{QString::fromLatin1(name), std::move(columns), std::move(indexes)};
}

} // namespace

namespace Schema {

// The schema of the first version, frozen: later changes are migration steps.
QList<TableDef> firstVersionTables()
{
    QList<TableDef> tables;

    // System tables.
    tables << table("OBJ_ID", {keyCol(i("CLASS_ID")), i("NEXT_OBJ_ID"), nullable(t("ID_CHANGE_FLAG"))},
                    {uniq(L({"CLASS_ID"}))});
    tables << table(
        "PARAMS_TAB",
        {keyCol(i("P_ID")), nullable(t("VALUE1")), nullable(t("VALUE2")), nullable(t("VALUE3")), i("QYBH"), upState()},
        {uniq(L({"P_ID"}))});
    tables << table("DNSZ_TAB", {i("QYBH"), t("MC")});
    tables << table("OP_TAB", {t("XM"), nullable(t("PW")), t("BZ"), i("QYBH"), upState()}, {idx(L({"XM"}))});
    tables << table("RIGHT_TAB", {t("OPXM"), i("R_ID"), t("SM"), i("QYBH"), upState()}, {idx(L({"OPXM"}))});

    // Reference dictionaries.
    tables << table("GYS_TAB",
                    {i("BH"), t("MC"), t("LXR"), n("LXDH"), n("SJ"), n("CZ"), t("E_MAIL"), t("WZ"), t("YB"), t("DZ"),
                     t("SM"), upState()},
                    {idx(L({"BH"}))});
    for (const char* dict : {"DW_TAB", "SB_TAB", "XH_TAB"})
        tables << table(dict, {i("BH"), t("MC"), upState()}, {idx(L({"BH"}))});
    tables << table("XFSM_TAB", {i("BH"), t("MC"), t("BZ"), upState()}, {idx(L({"BH"}))});
    tables << table("SJ_TAB", {i("JBH"), t("JBMC"), n("SJJE"), percent("ZK"), upState()}, {idx(L({"JBH"}))});
    tables << table("KFKTC_TAB",
                    {t("KLX"), n("KF"), c("SKTCFS", ColumnType::Text, "'不提成'"), n("SKTC"),
                     c("CZTCFS", ColumnType::Text, "'不提成'"), n("CZTC"), upState()},
                    {idx(L({"KLX"}))});
    tables << table("QY_TAB", {i("BH"), t("MC"), t("ADDR"), t("TEL"), t("BZ"), upState()}, {idx(L({"BH"}))});
    tables << table("SERVER_INFO", {i("BH"), t("HOST"), t("IP"), upState()}, {idx(L({"BH"}))});
    tables << table("STAFF_TAB", {t("GH"), t("XM"), t("XB"), d("SR"), t("ZJH"), t("DH"), t("DZ"), i("QYBH"), upState()},
                    {idx(L({"GH", "QYBH"}))});

    // Goods and stock.
    tables << table("SPFL_TAB", {i("BH"), t("LM"), t("SM"), c("P_BH", ColumnType::Integer, "-1"), i("QYBH"), upState()},
                    {idx(L({"BH", "QYBH"})), idx(L({"P_BH"}))});
    const QList<ColumnDef> goodsColumns = {keyCol(t("BH")), t("TXM"),  t("MC"),         t("GG"),         i("LBBH"),
                                           t("LBMC"),       i("DWBH"), t("DWMC"),       n("KC"),         n("YSC"),
                                           n("LSJ"),        n("JHJ"),  percent("CXZK"), percent("HYZK"), n("BJSL"),
                                           n("BZQ"),        t("SPCD"), t("JJ"),         b("SFCX"),       b("SFDZ"),
                                           b("SFJF"),       b("SFPD"), n("PDSL"),       i("QYBH"),       upState()};
    tables << table("SP_INFO", goodsColumns, {uniq(L({"BH", "QYBH"})), idx(L({"TXM"})), idx(L({"LBBH"}))});
    tables << table("XHKCMX_TAB",
                    {t("SPBH"), i("XHBH"), t("XHMC"), i("SBBH"), t("SBMC"), n("KC"), n("YMC"), i("QYBH"), upState()},
                    {idx(L({"SPBH", "XHBH", "QYBH"}))});
    tables << table("JTH_TAB",
                    {t("DJH"), t("DJLB"), t("GYS"), d("JHRQ"), t("RLR"), d("RLSJ"), n("JE"), i("QYBH"), upState()},
                    {idx(L({"DJH"})), idx(L({"JHRQ"}))});
    tables << table("JTHMX_TAB", {t("DJH"), t("SPBH"), t("SPMC"), n("SL"), n("JHJ"), n("JE"), i("QYBH"), upState()},
                    {idx(L({"DJH", "SPBH"})), idx(L({"SPBH"}))});
    tables << table("JTHXHMX_TAB",
                    {t("DJH"), t("SPBH"), i("XHBH"), t("XHMC"), i("SBBH"), t("SBMC"), n("SL"), i("QYBH"), upState()},
                    {idx(L({"DJH", "SPBH", "XHBH"}))});
    tables << table("PDJL_TAB",
                    {i("PC"), t("SPBH"), t("SPMC"), n("PDQSL"), n("PDSL"), b("PDBS"), dt("PDSJ"), i("QYBH"), upState()},
                    {idx(L({"PC", "SPBH"}))});
    tables << table(
        "PDMX_TAB",
        {i("PC"), t("SPBH"), i("XHBH"), t("XHMC"), i("SBBH"), t("SBMC"), n("PDQSL"), n("PDSL"), i("QYBH"), upState()},
        {idx(L({"PC", "SPBH", "XHBH"}))});
    QList<ColumnDef> stagingColumns = goodsColumns;
    stagingColumns.first() = t("BH");
    tables << table("SP_INFO_LS", stagingColumns);

    // Sales.
    tables << table("SYJL_TAB",
                    {t("DJH"), t("LB"), dt("SYSJ"), n("JYJE"), percent("ZK"), n("SKJE"), n("ZLJE"), b("SSWR"),
                     t("HYKH"), t("SYY"), t("DGY"), n("XJ"), n("HYK"), n("HYKXJ"), n("XFQ"), n("MD"), n("YHK"),
                     i("QYBH"), upState()},
                    {idx(L({"DJH"})), idx(L({"SYSJ"})), idx(L({"HYKH"}))});
    tables << table("SYSPMX_TAB",
                    {t("DJH"), t("BH"), t("TXM"), t("MC"), n("SL"), n("DJ"), percent("ZK"), n("JE"), i("DWBH"),
                     t("DWMC"), i("XHBH"), t("XHMC"), i("SBBH"), t("SBMC"), dt("RQ"), i("QYBH"), upState()},
                    {idx(L({"DJH"})), idx(L({"RQ"})), idx(L({"BH"}))});

    // Members.
    tables << table("HY_INFO", {keyCol(t("KH")), c("ZT", ColumnType::Text, "'正常'"),
                                d("SCRQ"),       t("CKR"),
                                n("KNJE"),       n("LJXF"),
                                n("JF"),         t("GKLX"),
                                t("JB"),         n("KF"),
                                percent("ZK"),   c("YHFS", ColumnType::Text, "'不优惠'"),
                                b("QXXF"),       d("DQRQ"),
                                i("XFCS"),       nullable(t("PW")),
                                d("GKSR"),       t("SJ"),
                                t("GKDH"),       t("ZJH"),
                                t("BZ"),         dt("ZJXFRQ"),
                                dt("JFJSSJ"),    upState()},
                    {uniq(L({"KH"}))});
    tables << table("HYXFJL_TAB",
                    {t("KH"), dt("XFRQ"), t("DJH"), t("XFSM"), n("XFJE"), n("CKJE"), n("JCJE"), t("CZY"), t("XFLX"),
                     i("QYBH"), upState()},
                    {idx(L({"KH", "XFRQ"})), idx(L({"XFRQ"})), idx(L({"DJH"}))});
    tables << table(
        "SKTC_TAB",
        {t("GH"), t("KH"), t("LX"), t("TIFS"), n("TC"), n("CKJE"), dt("TISJ"), t("SYY"), i("QYBH"), upState()},
        {idx(L({"GH", "TISJ"})), idx(L({"TISJ"}))});

    // Tombstones: keys of rows deleted here, for replication.
    for (const char* name : {"GYS_TAB_DEL", "DW_TAB_DEL", "SB_TAB_DEL", "XH_TAB_DEL", "XFSM_TAB_DEL", "QY_TAB_DEL"})
        tables << table(name, {nullable(i("BH"))});
    tables << table("SJ_TAB_DEL", {nullable(i("JBH"))});
    tables << table("SERVER_INFO_DEL", {nullable(i("BH")), nullable(t("HOST")), nullable(t("IP"))});
    tables << table("STAFF_TAB_DEL", {nullable(i("QYBH")), nullable(t("GH"))});
    tables << table("OP_TAB_DEL", {nullable(i("QYBH")), nullable(t("XM"))});
    tables << table("RIGHT_TAB_DEL", {i("QYBH"), t("OPXM"), i("R_ID")}, {uniq(L({"QYBH", "OPXM", "R_ID"}))});
    tables << table("SP_INFO_DEL", {nullable(i("QYBH")), nullable(t("BH"))});
    tables << table("SPFL_TAB_DEL", {nullable(i("QYBH")), nullable(i("BH"))});
    tables << table("XHKCMX_TAB_DEL", {nullable(i("QYBH")), nullable(i("XHBH")), nullable(t("SPBH"))});
    tables << table("HY_INFO_DEL", {nullable(t("KH"))});

    return tables;
}

const QList<TableDef>& shopTables()
{
    static const QList<TableDef> tables = [] {
        QList<TableDef> all = firstVersionTables();
        for (const MigrationStep& step : Migrations::laterSteps()) {
            for (const SchemaChange& change : step.changes)
                change.applyTo(all);
        }
        return all;
    }();
    return tables;
}

const TableDef* findTable(const QString& name)
{
    for (const TableDef& def : shopTables()) {
        if (def.name == name)
            return &def;
    }
    return nullptr;
}

bool isTracked(const QString& table)
{
    const TableDef* def = findTable(table);
    return def && def->hasColumn(QStringLiteral("UP_STATE"));
}

} // namespace Schema
