#include "data/SchemaDef.h"

#include "data/SchemaSteps.h"
#include "replication/UpState.h"

#include <algorithm>
#include <stdexcept>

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

// The tombstone table a replicated table's declaration asks for, its columns typed as in the
// table itself.
TableDef tombstoneTable(const SyncTable& replicated, const QList<TableDef>& tables)
{
    const auto base = std::find_if(tables.begin(), tables.end(),
                                   [&](const TableDef& def) { return def.name == replicated.name; });
    if (base == tables.end())
        throw std::logic_error("tombstones declared for a table the first version lacks: " +
                               replicated.name.toStdString());
    TableDef tombstone{replicated.tombstoneTable(), {}, {}};
    for (const QString& name : replicated.tombstoneColumns) {
        const ColumnDef* column = base->column(name);
        if (!column)
            throw std::logic_error("tombstone column missing from its table: " + name.toStdString());
        tombstone.columns << nullable(ColumnDef{column->name, column->type, QString(), false});
    }
    return tombstone;
}

} // namespace

namespace Schema {

// The schema of the first version, frozen: later changes are migration steps.
QList<TableDef> firstVersionTables()
{
    QList<TableDef> tables;

    // Columns found in many tables: UP_STATE is the change mark for replication ("待更新" changed here and
    // pending upload, "已更新" uploaded or received); tables without it are never replicated. QYBH is the
    // number of the branch that created the row (a QY_TAB.BH). Percent columns (ZK, CXZK, HYZK) are whole
    // percents of the full price: 100 is no discount, 90 is 10% off. Tables named *_DEL are tombstones.
    // "Sequence N" below is the OBJ_ID row with CLASS_ID N that numbers the column.

    // System tables.
    // OBJ_ID: number sequences, one row per sequence; rows come with the database, the program adds none.
    //   CLASS_ID        sequence number, 1 to 12
    //   NEXT_OBJ_ID     next number to hand out
    //   ID_CHANGE_FLAG  date text of the day the last number was handed out (daily sequences 8 and 9 only)
    tables << table("OBJ_ID", {keyCol(i("CLASS_ID")), i("NEXT_OBJ_ID"), nullable(t("ID_CHANGE_FLAG"))},
                    {uniq(L({"CLASS_ID"}))});

    // PARAMS_TAB: system parameters, one row per parameter; the settings dialog only edits existing rows.
    //   P_ID            parameter number
    //   VALUE1..VALUE3  the parameter's values as text; their meaning depends on the parameter
    //   QYBH            branch number, set on every row when the shop's branch is chosen
    //   UP_STATE        change mark for replication
    tables << table(
        "PARAMS_TAB",
        {keyCol(i("P_ID")), nullable(t("VALUE1")), nullable(t("VALUE2")), nullable(t("VALUE3")), i("QYBH"), upState()},
        {uniq(L({"P_ID"}))});

    // DNSZ_TAB: this shop's identity; exactly one row, replaced as a whole, never replicated.
    //   QYBH  this shop's branch number (a QY_TAB.BH)
    //   MC    this shop's name
    tables << table("DNSZ_TAB", {i("QYBH"), t("MC")});

    // OP_TAB: operators who log in (操作员), found by XM.
    //   XM        operator name shown in the login list ("姓名")
    //   PW        password, compared as plain text; null or empty means none
    //   BZ        remark ("备注")
    //   QYBH      branch that created the operator
    //   UP_STATE  change mark for replication
    tables << table("OP_TAB", {t("XM"), nullable(t("PW")), t("BZ"), i("QYBH"), upState()}, {idx(L({"XM"}))});

    // RIGHT_TAB: rights granted to operators, one row per operator and right; an operator's rows are replaced together.
    //   OPXM      operator name (OP_TAB.XM)
    //   R_ID      right number, 1 to Rights::Count
    //   SM        caption of the right when it was granted
    //   QYBH      branch number of the operator row
    //   UP_STATE  change mark for replication
    tables << table("RIGHT_TAB", {t("OPXM"), i("R_ID"), t("SM"), i("QYBH"), upState()}, {idx(L({"OPXM"}))});

    // Reference dictionaries.
    // GYS_TAB: suppliers (供应商).
    //   BH        supplier number ("供应商编号"), sequence 1
    //   MC        supplier name ("供应商名称"); purchase slips store this name
    //   LXR       contact person ("联系人")
    //   LXDH      telephone ("联系电话"), held as a whole number
    //   SJ        mobile ("手机"), held as a whole number
    //   CZ        fax ("传真"), held as a whole number
    //   E_MAIL    e-mail address
    //   WZ        web site
    //   YB        postcode ("邮编")
    //   DZ        address ("地址")
    //   SM        description ("说明")
    //   UP_STATE  change mark for replication
    tables << table("GYS_TAB",
                    {i("BH"), t("MC"), t("LXR"), n("LXDH"), n("SJ"), n("CZ"), t("E_MAIL"), t("WZ"), t("YB"), t("DZ"),
                     t("SM"), upState()},
                    {idx(L({"BH"}))});

    // DW_TAB units of measure (单位, sequence 2), SB_TAB colours (色标, sequence 3) and XH_TAB models
    // (型号, sequence 4) share one layout.
    //   BH        number ("编号") from the table's sequence
    //   MC        name ("名称")
    //   UP_STATE  change mark for replication
    for (const char* dict : {"DW_TAB", "SB_TAB", "XH_TAB"})
        tables << table(dict, {i("BH"), t("MC"), upState()}, {idx(L({"BH"}))});

    // XFSM_TAB: consumption notes (消费说明) offered as descriptions of card transactions.
    //   BH        note number, sequence 5
    //   MC        the note ("名称")
    //   BZ        remark ("备注")
    //   UP_STATE  change mark for replication
    tables << table("XFSM_TAB", {i("BH"), t("MC"), t("BZ"), upState()}, {idx(L({"BH"}))});

    // SJ_TAB: levels of upgrade cards (升级卡).
    //   JBH       level number ("级别号"), sequence 6
    //   JBMC      level name ("级别名称"); HY_INFO.JB holds it
    //   SJJE      accumulated spending that reaches this level ("累积升级消费金额")
    //   ZK        discount percent of the level ("折扣")
    //   UP_STATE  change mark for replication
    tables << table("SJ_TAB", {i("JBH"), t("JBMC"), n("SJJE"), percent("ZK"), upState()}, {idx(L({"JBH"}))});

    // KFKTC_TAB: card fee and commissions per card type (卡费及卡提成), one row per type; rows are only edited.
    //   KLX       card type ("卡类型"): 储折卡, 储值卡, 计次卡, 累积卡, 升级卡 or 折扣卡
    //   KF        card fee ("卡费")
    //   SKTCFS    commission method for a card sale ("售卡提成方式"): 不提成, 按比例提成, 固定提成 or 不固定
    //   SKTC      card-sale commission: percent of the amount (按比例提成) or a fixed amount (固定提成)
    //   CZTCFS    commission method for a deposit ("充值提成方式"), same values as SKTCFS
    //   CZTC      deposit commission, read like SKTC
    //   UP_STATE  change mark for replication
    tables << table("KFKTC_TAB",
                    {t("KLX"), n("KF"), c("SKTCFS", ColumnType::Text, "'不提成'"), n("SKTC"),
                     c("CZTCFS", ColumnType::Text, "'不提成'"), n("CZTC"), upState()},
                    {idx(L({"KLX"}))});

    // QY_TAB: branches (分店); every shop holds the same list.
    //   BH        branch number ("编号"), sequence 11; the QYBH of other tables
    //   MC        branch name ("名称")
    //   ADDR      address ("地址")
    //   TEL       telephone ("电话")
    //   BZ        remark ("备注")
    //   UP_STATE  change mark for replication
    tables << table("QY_TAB", {i("BH"), t("MC"), t("ADDR"), t("TEL"), t("BZ"), upState()}, {idx(L({"BH"}))});

    // SERVER_INFO: application server hosts.
    //   BH        host number, sequence 12
    //   HOST      host name ("主机名")
    //   IP        IP address ("IP地址")
    //   UP_STATE  change mark for replication
    tables << table("SERVER_INFO", {i("BH"), t("HOST"), t("IP"), upState()}, {idx(L({"BH"}))});

    // STAFF_TAB: shop staff who sell and earn commissions (not operators); key GH with QYBH.
    //   GH        staff number ("工号"), typed by the user
    //   XM        name ("姓名"); sales guides are recorded by this name
    //   XB        sex ("性别"): 男 or 女
    //   SR        birthday ("生日")
    //   ZJH       identity document number ("证件号")
    //   DH        telephone ("电话")
    //   DZ        address ("地址")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("STAFF_TAB", {t("GH"), t("XM"), t("XB"), d("SR"), t("ZJH"), t("DH"), t("DZ"), i("QYBH"), upState()},
                    {idx(L({"GH", "QYBH"}))});

    // Goods and stock.
    // SPFL_TAB: goods categories, a tree; key BH with QYBH.
    //   BH        category number, sequence 7
    //   LM        category name; goods store it as LBMC
    //   SM        description
    //   P_BH      parent category number; -1 for a category directly under the root
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("SPFL_TAB", {i("BH"), t("LM"), t("SM"), c("P_BH", ColumnType::Integer, "-1"), i("QYBH"), upState()},
                    {idx(L({"BH", "QYBH"})), idx(L({"P_BH"}))});

    // SP_INFO: goods (商品); key BH with QYBH, BH unique within a branch. SP_INFO_LS reuses these columns.
    //   BH        goods number ("商品编号"), typed by the user
    //   TXM       barcode ("条形码"); goods are found by BH or TXM
    //   MC        goods name ("商品名称")
    //   GG        size and style text ("商品规格", "规格型号")
    //   LBBH      category number (SPFL_TAB.BH)
    //   LBMC      category name ("类别")
    //   DWBH      unit number (DW_TAB.BH)
    //   DWMC      unit name ("单位")
    //   KC        stock quantity ("库存")
    //   YSC       quantity sold so far ("已销售")
    //   LSJ       retail price ("零售价")
    //   JHJ       purchase price ("进货价")
    //   CXZK      promotion discount percent ("促销折扣")
    //   HYZK      member discount percent ("会员折扣")
    //   BJSL      alarm quantity ("报警数量"): stock below it is short
    //   BZQ       shelf life in days ("保质期")
    //   SPCD      place of origin ("商品产地")
    //   JJ        description text; no window edits it
    //   SFCX      promotional goods ("促销商品")
    //   SFDZ      takes part in discounts ("参与打折")
    //   SFJF      takes part in points ("参与积分")
    //   SFPD      already counted in the current stocktaking
    //   PDSL      counted quantity of the last stocktaking
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    const QList<ColumnDef> goodsColumns = {keyCol(t("BH")), t("TXM"),  t("MC"),         t("GG"),         i("LBBH"),
                                           t("LBMC"),       i("DWBH"), t("DWMC"),       n("KC"),         n("YSC"),
                                           n("LSJ"),        n("JHJ"),  percent("CXZK"), percent("HYZK"), n("BJSL"),
                                           n("BZQ"),        t("SPCD"), t("JJ"),         b("SFCX"),       b("SFDZ"),
                                           b("SFJF"),       b("SFPD"), n("PDSL"),       i("QYBH"),       upState()};
    tables << table("SP_INFO", goodsColumns, {uniq(L({"BH", "QYBH"})), idx(L({"TXM"})), idx(L({"LBBH"}))});

    // XHKCMX_TAB: stock of one goods by model and colour; key SPBH, XHBH with QYBH.
    //   SPBH      goods number (SP_INFO.BH)
    //   XHBH      model number (XH_TAB.BH)
    //   XHMC      model name ("商品型号")
    //   SBBH      colour number (SB_TAB.BH)
    //   SBMC      colour name ("色标")
    //   KC        stock of this model ("库存")
    //   YMC       quantity of this model sold ("卖出")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("XHKCMX_TAB",
                    {t("SPBH"), i("XHBH"), t("XHMC"), i("SBBH"), t("SBMC"), n("KC"), n("YMC"), i("QYBH"), upState()},
                    {idx(L({"SPBH", "XHBH", "QYBH"}))});

    // JTH_TAB: purchase and return slips (进退货单); key DJH.
    //   DJH       slip number ("单据号")
    //   DJLB      slip kind ("单据类别"): 进货 purchase or 退货 return
    //   GYS       supplier name (a GYS_TAB.MC)
    //   JHRQ      date shown as "进货日期"
    //   RLR       operator who entered the slip ("录入人")
    //   RLSJ      date shown as "录入时间"
    //   JE        slip total ("金额")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("JTH_TAB",
                    {t("DJH"), t("DJLB"), t("GYS"), d("JHRQ"), t("RLR"), d("RLSJ"), n("JE"), i("QYBH"), upState()},
                    {idx(L({"DJH"})), idx(L({"JHRQ"}))});

    // JTHMX_TAB: goods lines of a purchase or return slip; key DJH, SPBH.
    //   DJH       slip number (JTH_TAB.DJH)
    //   SPBH      goods number ("编号")
    //   SPMC      goods name ("商品名称")
    //   SL        quantity ("数量")
    //   JHJ       purchase price ("进货价")
    //   JE        line amount ("金额")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("JTHMX_TAB", {t("DJH"), t("SPBH"), t("SPMC"), n("SL"), n("JHJ"), n("JE"), i("QYBH"), upState()},
                    {idx(L({"DJH", "SPBH"})), idx(L({"SPBH"}))});

    // JTHXHMX_TAB: model and colour lines of a slip line; key DJH, SPBH, XHBH.
    //   DJH       slip number
    //   SPBH      goods number
    //   XHBH      model number
    //   XHMC      model name ("商品型号")
    //   SBBH      colour number
    //   SBMC      colour name ("色标")
    //   SL        quantity ("数量")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("JTHXHMX_TAB",
                    {t("DJH"), t("SPBH"), i("XHBH"), t("XHMC"), i("SBBH"), t("SBMC"), n("SL"), i("QYBH"), upState()},
                    {idx(L({"DJH", "SPBH", "XHBH"}))});

    // PDJL_TAB: stocktaking record (盘点) per goods and batch; key PC, SPBH.
    //   PC        stocktaking batch ("批次"), sequence 10
    //   SPBH      goods number
    //   SPMC      goods name
    //   PDQSL     stock before counting ("盘点前数量")
    //   PDSL      counted quantity ("盘点数量")
    //   PDBS      counted yet ("是否盘点")
    //   PDSJ      time of counting ("盘点时间")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("PDJL_TAB",
                    {i("PC"), t("SPBH"), t("SPMC"), n("PDQSL"), n("PDSL"), b("PDBS"), dt("PDSJ"), i("QYBH"), upState()},
                    {idx(L({"PC", "SPBH"}))});

    // PDMX_TAB: stocktaking detail per model and colour; key PC, SPBH, XHBH.
    //   PC        stocktaking batch
    //   SPBH      goods number
    //   XHBH      model number
    //   XHMC      model name
    //   SBBH      colour number
    //   SBMC      colour name
    //   PDQSL     stock of the model before counting
    //   PDSL      counted quantity of the model
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table(
        "PDMX_TAB",
        {i("PC"), t("SPBH"), i("XHBH"), t("XHMC"), i("SBBH"), t("SBMC"), n("PDQSL"), n("PDSL"), i("QYBH"), upState()},
        {idx(L({"PC", "SPBH", "XHBH"}))});

    // SP_INFO_LS: staging list of the goods-transfer window, local and not replicated. It has the SP_INFO
    // columns, one row per goods row picked from another branch and copied whole (its QYBH names the
    // source branch), except KC, which holds the quantity to take. BH is a plain column here, not a key.
    QList<ColumnDef> stagingColumns = goodsColumns;
    stagingColumns.first() = t("BH");
    tables << table("SP_INFO_LS", stagingColumns);

    // Sales.
    // SYJL_TAB: receipts, one row per sale or return; key DJH.
    //   DJH       receipt number ("单据号")
    //   LB        kind ("类别"): 销售 sale or 退货 return
    //   SYSJ      time of the sale ("收银时间")
    //   JYJE      transaction amount ("交易金额")
    //   ZK        transaction discount percent ("折扣")
    //   SKJE      amount received ("收款金额")
    //   ZLJE      change given ("找零金额")
    //   SSWR      amount rounded; new receipts start as yes
    //   HYKH      member card number ("会员卡号"); empty for a walk-in customer
    //   SYY       cashier, the logged-in operator ("收银员")
    //   DGY       sales guide, a STAFF_TAB.XM
    //   XJ        paid in cash by a walk-in customer ("现金")
    //   HYK       paid from a member card ("会员卡")
    //   HYKXJ     paid in cash by a member ("会员卡现金")
    //   XFQ       paid with vouchers ("消费券")
    //   MD        amount waived ("免单")
    //   YHK       paid by bank card ("银行卡")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("SYJL_TAB",
                    {t("DJH"), t("LB"), dt("SYSJ"), n("JYJE"), percent("ZK"), n("SKJE"), n("ZLJE"), b("SSWR"),
                     t("HYKH"), t("SYY"), t("DGY"), n("XJ"), n("HYK"), n("HYKXJ"), n("XFQ"), n("MD"), n("YHK"),
                     i("QYBH"), upState()},
                    {idx(L({"DJH"})), idx(L({"SYSJ"})), idx(L({"HYKH"}))});

    // SYSPMX_TAB: goods lines of a receipt; a line is found by DJH together with its time RQ.
    //   DJH       receipt number (SYJL_TAB.DJH)
    //   BH        goods number
    //   TXM       barcode ("条形码")
    //   MC        goods name ("商品名称")
    //   SL        quantity ("数量")
    //   DJ        unit price charged ("单价")
    //   ZK        line discount percent ("折扣")
    //   JE        line amount ("金额")
    //   DWBH      unit number
    //   DWMC      unit name
    //   XHBH      model number
    //   XHMC      model name ("商品型号")
    //   SBBH      colour number
    //   SBMC      colour name ("色标")
    //   RQ        time of the line ("日期")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("SYSPMX_TAB",
                    {t("DJH"), t("BH"), t("TXM"), t("MC"), n("SL"), n("DJ"), percent("ZK"), n("JE"), i("DWBH"),
                     t("DWMC"), i("XHBH"), t("XHMC"), i("SBBH"), t("SBMC"), dt("RQ"), i("QYBH"), upState()},
                    {idx(L({"DJH"})), idx(L({"RQ"})), idx(L({"BH"}))});

    // Members.
    // HY_INFO: member cards (会员卡); key KH, unique. No branch number: a card is one record in every shop.
    //   KH        card number ("卡号"), never empty
    //   ZT        state ("状态"): 正常 if usable, else why it is disabled (挂失, 作废, 暂时禁用, 其他原因)
    //   SCRQ      day the card was sold ("售出日期")
    //   CKR       card holder ("持卡人"); batch-issued cards hold the company name
    //   KNJE      balance on the card ("卡内金额")
    //   LJXF      accumulated spending ("累积消费")
    //   JF        points ("积分")
    //   GKLX      card type ("卡类型"), a KFKTC_TAB.KLX value
    //   JB        level name of an upgrade card ("级别"), a SJ_TAB.JBMC
    //   KF        card fee paid ("卡费")
    //   ZK        card discount percent ("折扣")
    //   YHFS      price benefit ("优惠方式"): 不优惠, 使用会员价 or 会员折扣
    //   QXXF      usable only until DQRQ ("限期消费")
    //   DQRQ      expiry day ("到期日期")
    //   XFCS      uses allowed on a counting card ("可消费次数")
    //   PW        card password
    //   GKSR      holder's birthday ("顾客生日")
    //   SJ        mobile ("手机")
    //   GKDH      telephone ("顾客电话")
    //   ZJH       identity document number ("证件号")
    //   BZ        remark ("备注")
    //   ZJXFRQ    time of the last purchase ("最近消费日期")
    //   JFJSSJ    points settlement time ("积分结算时间")
    //   UP_STATE  change mark for replication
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

    // HYXFJL_TAB: card history, one row per card event, never updated.
    //   KH        card number; empty for a sale without a card
    //   XFRQ      time of the event ("消费日期")
    //   DJH       receipt number of a sale ("单据号"); empty for other events
    //   XFSM      description ("消费说明"), e.g. "购卡存款"
    //   XFJE      amount spent ("消费金额")
    //   CKJE      amount deposited ("存款金额")
    //   JCJE      balance after the event ("结存金额")
    //   CZY       operator ("操作员")
    //   XFLX      event kind: 存款记录 deposit, 消费记录 purchase, 有关积分 points, 现金奖励 cash reward
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table("HYXFJL_TAB",
                    {t("KH"), dt("XFRQ"), t("DJH"), t("XFSM"), n("XFJE"), n("CKJE"), n("JCJE"), t("CZY"), t("XFLX"),
                     i("QYBH"), upState()},
                    {idx(L({"KH", "XFRQ"})), idx(L({"XFRQ"})), idx(L({"DJH"}))});

    // SKTC_TAB: staff commissions on card sales and deposits, one row per commission, never updated.
    //   GH        staff number of the earner ("工号")
    //   KH        card number ("卡号")
    //   LX        kind ("类型"): 售卡 card sale or 充值 deposit
    //   TIFS      commission method applied ("提成方式"), as in KFKTC_TAB
    //   TC        commission amount ("提成")
    //   CKJE      amount the commission was computed on ("充值金额")
    //   TISJ      time of the commission ("提成时间")
    //   SYY       operator who took the money ("收银员")
    //   QYBH      branch
    //   UP_STATE  change mark for replication
    tables << table(
        "SKTC_TAB",
        {t("GH"), t("KH"), t("LX"), t("TIFS"), n("TC"), n("CKJE"), dt("TISJ"), t("SYY"), i("QYBH"), upState()},
        {idx(L({"GH", "TISJ"})), idx(L({"TISJ"}))});

    // Tombstones: keys of rows deleted here, for replication.
    // Each *_DEL table holds only the key of rows deleted from its table, so that replication can delete them
    // elsewhere. The tombstones of replicated tables follow their declarations in the replication contract
    // (SyncTables): which columns they keep and whether a pass reads and empties them. Those of local tables
    // below only collect rows.

    // STAFF_TAB_DEL: deleted staff.
    //   QYBH  branch
    //   GH    staff number
    tables << table("STAFF_TAB_DEL", {nullable(i("QYBH")), nullable(t("GH"))});

    // OP_TAB_DEL: deleted operators.
    //   QYBH  branch
    //   XM    operator name
    tables << table("OP_TAB_DEL", {nullable(i("QYBH")), nullable(t("XM"))});

    // RIGHT_TAB_DEL: deleted rights; unique together.
    //   QYBH  branch
    //   OPXM  operator name
    //   R_ID  right number
    tables << table("RIGHT_TAB_DEL", {i("QYBH"), t("OPXM"), i("R_ID")}, {uniq(L({"QYBH", "OPXM", "R_ID"}))});

    // GYS_TAB_DEL, DW_TAB_DEL, SB_TAB_DEL, XH_TAB_DEL, XFSM_TAB_DEL, QY_TAB_DEL (BH), SJ_TAB_DEL (JBH),
    // SERVER_INFO_DEL (BH, HOST, IP), SP_INFO_DEL (QYBH, BH), SPFL_TAB_DEL (QYBH, BH), XHKCMX_TAB_DEL
    // (QYBH, XHBH, SPBH), HY_INFO_DEL (KH): the declared columns, typed as in their table, all nullable.
    for (const SyncTable& replicated : SyncTables::declared()) {
        if (!replicated.tombstoneColumns.isEmpty())
            tables << tombstoneTable(replicated, tables);
    }

    return tables;
}

const QList<TableDef>& shopTables()
{
    static const QList<TableDef> tables = [] {
        QList<TableDef> all = firstVersionTables();
        for (const SchemaStep& step : SchemaSteps::all()) {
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
    return def && def->hasColumn(UpState::column());
}

const TableDef* tombstoneOf(const QString& table)
{
    return findTable(table + QStringLiteral("_DEL"));
}

const TableDef& shopTable(const SyncTable& table)
{
    const TableDef* def = findTable(table.name);
    if (!def)
        throw std::logic_error("replicated table missing from the schema: " + table.name.toStdString());
    return *def;
}

QStringList syncColumns(const SyncTable& table)
{
    QStringList names = shopTable(table).columnNames();
    names.removeAll(UpState::column());
    return names;
}

} // namespace Schema
