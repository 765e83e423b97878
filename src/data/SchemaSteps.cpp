#include "data/SchemaSteps.h"

#include "data/CardSums.h"
#include "data/MigrationWork.h"
#include "data/PhoneRepairStep.h"

#include <stdexcept>

namespace {

ColumnDef integer(const char* name, const char* defaultSql)
{
    return ColumnDef{QString::fromLatin1(name), ColumnType::Integer, QString::fromLatin1(defaultSql)};
}

// A text column without a default, null until replication fills it.
ColumnDef rowKey()
{
    return ColumnDef{QStringLiteral("ROW_KEY"), ColumnType::Text, QString(), false};
}

IndexDef index(const QStringList& columns)
{
    return IndexDef{columns, false};
}

QList<SchemaChange> dictionaryKeys()
{
    QList<SchemaChange> changes;
    for (const char* column : {"LXDH", "SJ", "CZ"})
        changes << SchemaChange::retypeColumn(
            QStringLiteral("GYS_TAB"), ColumnDef{QString::fromLatin1(column), ColumnType::Text, QStringLiteral("''")});
    for (const MigrationWork::UniqueKey& key : MigrationWork::uniqueKeys())
        changes << SchemaChange::addIndex(QString::fromLatin1(key.table), IndexDef{key.columns, true});
    return changes;
}

ColumnDef column(const char* name, ColumnType type, const char* defaultSql = nullptr)
{
    return ColumnDef{QString::fromLatin1(name), type, defaultSql ? QString::fromLatin1(defaultSql) : QString()};
}

// JB_TAB: one shift at one till; key QYBH with BH.
//   BH     "B" + day + till + number of the day       SYJ    till (computer name)
//   CZY    operator on duty                           KSSJ   start; JSSJ end, null while it runs
//   BYJ    float in the drawer at the start           LXBYJ  float left for the next shift
//   XSBS, XSJE  sales: count and amount               THBS, THJE  returns: count and amount
//   XJ, XFQ, YHK, HYK, MD  cash, voucher, bank card, member card, waived: net of returns
//   CKXJ   card deposits taken in cash                TKXJ   card refunds paid in cash
//   YSXJ   cash expected in the drawer                SSXJ   cash counted, null when not counted
//   CE     counted minus expected                     KXCS   drawer openings without a sale
TableDef shiftTable()
{
    QList<ColumnDef> columns = {
        ColumnDef{QStringLiteral("BH"), ColumnType::Text, QString(), true},
        column("QYBH", ColumnType::Integer, "0"),
        column("SYJ", ColumnType::Text, "''"),
        column("CZY", ColumnType::Text, "''"),
        column("KSSJ", ColumnType::DateTime),
        column("JSSJ", ColumnType::DateTime),
    };
    for (const char* name : {"BYJ", "LXBYJ"})
        columns << column(name, ColumnType::Number, "0");
    for (const char* name : {"XSBS", "THBS"})
        columns << column(name, ColumnType::Integer, "0");
    for (const char* name : {"XSJE", "THJE", "XJ", "XFQ", "YHK", "HYK", "MD", "CKXJ", "TKXJ", "YSXJ"})
        columns << column(name, ColumnType::Number, "0");
    columns << column("SSXJ", ColumnType::Number) << column("CE", ColumnType::Number, "0")
            << column("KXCS", ColumnType::Integer, "0") << column("UP_STATE", ColumnType::Text);
    return TableDef{QStringLiteral("JB_TAB"),
                    columns,
                    {IndexDef{{QStringLiteral("BH"), QStringLiteral("QYBH")}, true}, index({QStringLiteral("KSSJ")}),
                     index({QStringLiteral("JSSJ")})}};
}

// CZRZ_TAB: the operation log, one row per sensitive action, never updated.
//   SJ time  CZY operator  SYJ till  CZ action  DJH receipt  SPBH goods  YZ before  XZ after
TableDef logTable()
{
    QList<ColumnDef> columns = {column("SJ", ColumnType::DateTime)};
    for (const char* name : {"CZY", "SYJ", "CZ", "DJH", "SPBH", "YZ", "XZ"})
        columns << column(name, ColumnType::Text, "''");
    return TableDef{QStringLiteral("CZRZ_TAB"),
                    columns,
                    {index({QStringLiteral("SJ")}), index({QStringLiteral("CZY"), QStringLiteral("SJ")})}};
}

QList<SchemaStep> numbered()
{
    QList<SchemaStep> steps = {
        // Slip lines and count rows get a line number (HH) shared with their model rows, so
        // the same goods twice on one slip or in one count batch keeps two separate sets.
        {2,
         {SchemaChange::addColumn(QStringLiteral("JTHMX_TAB"), integer("HH", "0")),
          SchemaChange::addColumn(QStringLiteral("JTHXHMX_TAB"), integer("HH", "0")),
          SchemaChange::addColumn(QStringLiteral("PDJL_TAB"), integer("HH", "0")),
          SchemaChange::addColumn(QStringLiteral("PDMX_TAB"), integer("HH", "0"))}},

        // Statistics: a range of receipts, their lines and the goods they sold, each read
        // from an index alone (kind, numbers, amounts, category, prices, stock); goods by
        // stock figure; and the goods below their alarm quantity (the check after every
        // login) kept in an index of their own.
        {3,
         {SchemaChange::addIndex(QStringLiteral("SYJL_TAB"), index({QStringLiteral("SYSJ"), QStringLiteral("LB"),
                                                                    QStringLiteral("DJH"), QStringLiteral("QYBH")})),
          SchemaChange::addIndex(
              QStringLiteral("SYSPMX_TAB"),
              index({QStringLiteral("DJH"), QStringLiteral("QYBH"), QStringLiteral("BH"), QStringLiteral("SL"),
                     QStringLiteral("JE"), QStringLiteral("MC"), QStringLiteral("TXM")})),
          SchemaChange::addIndex(
              QStringLiteral("SP_INFO"),
              index({QStringLiteral("BH"), QStringLiteral("QYBH"), QStringLiteral("LBMC"), QStringLiteral("LSJ"),
                     QStringLiteral("JHJ"), QStringLiteral("KC"), QStringLiteral("YSC")})),
          SchemaChange::addIndex(QStringLiteral("SP_INFO"), index({QStringLiteral("KC")}))},
         nullptr,
         MigrationWork::createStockAlarmIndex},

        // The till's open basket: its card, sale or return mode and transaction discount,
        // kept beside its lines so that a restart brings them back together. Local only.
        {4,
         {SchemaChange::addTable(
             TableDef{QStringLiteral("SYZT_TAB"),
                      {ColumnDef{QStringLiteral("DJH"), ColumnType::Text, QString(), true},
                       ColumnDef{QStringLiteral("HYKH"), ColumnType::Text, QStringLiteral("''"), false},
                       ColumnDef{QStringLiteral("LB"), ColumnType::Text, QStringLiteral("'销售'"), false},
                       ColumnDef{QStringLiteral("ZK"), ColumnType::Integer, QStringLiteral("100"), false}},
                      {IndexDef{{QStringLiteral("DJH")}, true}}})}},

        // Telephone, mobile and fax numbers of suppliers become text ("0571-86001234" is a
        // number to people, not to arithmetic), and the numbers of the dictionaries and of
        // staff become unique keys. An existing duplicate stops the step, naming it.
        {5, dictionaryKeys(), MigrationWork::refuseDuplicateKeys, MigrationWork::blankZeroTelephones},

        // Replication: a stable key for rows that have none of their own (slip lines,
        // counts, receipt lines), so a row sent again replaces its copy on the server; and
        // how far this shop has read each table's changes from its server.
        {6,
         {SchemaChange::addColumn(QStringLiteral("JTHMX_TAB"), rowKey()),
          SchemaChange::addColumn(QStringLiteral("JTHXHMX_TAB"), rowKey()),
          SchemaChange::addColumn(QStringLiteral("PDJL_TAB"), rowKey()),
          SchemaChange::addColumn(QStringLiteral("PDMX_TAB"), rowKey()),
          SchemaChange::addColumn(QStringLiteral("SYSPMX_TAB"), rowKey()),
          SchemaChange::addTable(TableDef{QStringLiteral("SYNC_CURSOR"),
                                          {ColumnDef{QStringLiteral("SERVER_ID"), ColumnType::Text, {}, true},
                                           ColumnDef{QStringLiteral("TAB"), ColumnType::Text, {}, true},
                                           ColumnDef{QStringLiteral("SEQ"), ColumnType::Integer, QStringLiteral("0")}},
                                          {IndexDef{{QStringLiteral("SERVER_ID"), QStringLiteral("TAB")}, true}}})}},

        // Lines written before they were numbered get their numbers.
        {7, {}, nullptr, MigrationWork::numberOldLines},

        // Replication: a card's balance, spending and points as this shop last had them from
        // its server, so what changed here since travels as a change. Local only.
        {8,
         {SchemaChange::addTable(TableDef{QStringLiteral("HY_INFO_BASE"),
                                          {ColumnDef{QStringLiteral("KH"), ColumnType::Text, QString(), true},
                                           ColumnDef{QStringLiteral("KNJE"), ColumnType::Number, QStringLiteral("0")},
                                           ColumnDef{QStringLiteral("LJXF"), ColumnType::Number, QStringLiteral("0")},
                                           ColumnDef{QStringLiteral("JF"), ColumnType::Number, QStringLiteral("0")},
                                           ColumnDef{QStringLiteral("TOKEN"), ColumnType::Text, QString()}},
                                          {IndexDef{{QStringLiteral("KH")}, true}}})}},

        // Goods transfer: the id a staged row was sent under, kept until the server's answer
        // is applied here, so a lost answer is settled once whatever happens next.
        {9,
         {SchemaChange::addColumn(QStringLiteral("SP_INFO_LS"),
                                  ColumnDef{QStringLiteral("DHID"), ColumnType::Text, QString()})}},

        // Supplier numbers stored as "57186001234.0" become the text they were.
        {10, {}, nullptr, PhoneRepairStep::repairStored},

        // Reprinting a past receipt at the till is a right of its own. A return names the sale
        // it takes back (YDJH), on its header and on its open basket, so that no sale is
        // returned twice. Local only.
        {11,
         {SchemaChange::addColumn(QStringLiteral("SYJL_TAB"),
                                  ColumnDef{QStringLiteral("YDJH"), ColumnType::Text, QStringLiteral("''")}),
          SchemaChange::addColumn(QStringLiteral("SYZT_TAB"),
                                  ColumnDef{QStringLiteral("YDJH"), ColumnType::Text, QStringLiteral("''")})},
         nullptr,
         MigrationWork::grantReprintRight},

        // The till's held baskets: their lines stay in SYSPMX_TAB and their card and mode in
        // SYZT_TAB under their receipt number; this row sets them aside from the open basket
        // until one is recalled. Local only.
        {12,
         {SchemaChange::addTable(TableDef{QStringLiteral("GQJY_TAB"),
                                          {ColumnDef{QStringLiteral("DJH"), ColumnType::Text, QString(), true},
                                           ColumnDef{QStringLiteral("GQSJ"), ColumnType::Text, QString()},
                                           ColumnDef{QStringLiteral("CZY"), ColumnType::Text, QString()}},
                                          {IndexDef{{QStringLiteral("DJH")}, true}}})}},

        // Shifts and the operation log. A shift (JB_TAB) runs from login to handover at this
        // till and keeps, once closed, the figures of its report and the cash counted; it is
        // the branch's and travels upward like a receipt. The log (CZRZ_TAB) records the
        // sensitive actions; local only. Their windows are rights of their own.
        {13,
         {SchemaChange::addTable(shiftTable()), SchemaChange::addTable(logTable())},
         nullptr,
         MigrationWork::grantShiftRights},

        // Opening the cash drawer at the till without a sale is a right of its own.
        {14, {}, nullptr, MigrationWork::grantDrawerRight},

        // The pinyin initials of every goods name, stored beside it, so that the till's goods
        // lookup is one query however large the catalogue; it reads the narrow index of what
        // it matches rather than the whole goods rows.
        {15,
         {SchemaChange::addColumn(QStringLiteral("SP_INFO"),
                                  ColumnDef{QStringLiteral("PYM"), ColumnType::Text, QString()}),
          SchemaChange::addIndex(QStringLiteral("SP_INFO"), index({QStringLiteral("BH"), QStringLiteral("TXM"),
                                                                   QStringLiteral("MC"), QStringLiteral("PYM")}))},
         nullptr,
         MigrationWork::fillGoodsInitials},

        // Sale lines by receipt number are found through the index that starts with DJH and
        // covers the statistics' columns; the index of DJH alone only cost every line rung up
        // one more update.
        {16, {SchemaChange::dropIndex(QStringLiteral("SYSPMX_TAB"), index({QStringLiteral("DJH")}))}},

        // The member list's card count and sums over every card, kept by triggers as cards
        // change, so that the whole list opens without reading every card. Local only.
        {17, {SchemaChange::addTable(CardSums::table())}, nullptr, CardSums::install},
    };
    // A shop's version says which steps it has had: a gap or a repeat would skip or rerun one.
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i).version != i + 2)
            throw std::logic_error("schema steps are not numbered 2, 3, ... in order");
    }
    return steps;
}

} // namespace

namespace SchemaSteps {

const QList<SchemaStep>& all()
{
    static const QList<SchemaStep> steps = numbered();
    return steps;
}

} // namespace SchemaSteps
