#include "replication/SyncTables.h"

#include "replication/PassOrder.h"

namespace {

QStringList L(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* s : names)
        out << QString::fromLatin1(s);
    return out;
}

SyncTable shared(const char* name, QStringList keys)
{
    SyncTable t;
    t.name = QString::fromLatin1(name);
    t.kind = SyncTable::Kind::Shared;
    t.keys = keys;
    return t;
}

SyncTable branch(const char* name, QStringList keys)
{
    SyncTable t;
    t.name = QString::fromLatin1(name);
    t.kind = SyncTable::Kind::Branch;
    t.keys = L({"QYBH"}) + keys;
    t.ownBranchOnly = true;
    return t;
}

// A row deleted here leaves its keys (and any further columns named) in the shop's
// tombstone table; the keys go to the server, which passes the deletion on.
SyncTable deletionsTravel(SyncTable t, const QStringList& kept = {})
{
    t.tombstone = t.tombstoneTable();
    t.tombstoneKeys = t.keys;
    t.tombstoneColumns = kept.isEmpty() ? t.keys : kept;
    return t;
}

// A row deleted here leaves these columns in the shop's tombstone table, but the deletion
// does not travel: the server keeps the branch's row.
SyncTable deletionsStayHere(SyncTable t, const QStringList& kept)
{
    t.tombstoneColumns = kept;
    return t;
}

SyncTable refersTo(SyncTable t, const QStringList& tables)
{
    t.after = tables;
    return t;
}

QList<SyncTable> declarations()
{
    QList<SyncTable> t;
    // Shared: every shop holds the same rows.
    t << deletionsTravel(shared("DW_TAB", L({"BH"}))) << deletionsTravel(shared("GYS_TAB", L({"BH"})))
      << shared("KFKTC_TAB", L({"KLX"})) << deletionsTravel(shared("SB_TAB", L({"BH"})))
      << deletionsTravel(shared("SJ_TAB", L({"JBH"}))) << deletionsTravel(shared("XFSM_TAB", L({"BH"})))
      << deletionsTravel(shared("XH_TAB", L({"BH"}))) << deletionsTravel(shared("QY_TAB", L({"BH"})))
      << deletionsTravel(shared("SERVER_INFO", L({"BH"})), L({"BH", "HOST", "IP"}));
    SyncTable cards = refersTo(deletionsTravel(shared("HY_INFO", L({"KH"}))), L({"KFKTC_TAB", "SJ_TAB"}));
    cards.relative = L({"KNJE", "LJXF", "JF"});
    t << cards;
    SyncTable goods = refersTo(deletionsTravel(shared("SP_INFO", L({"QYBH", "BH"}))), L({"DW_TAB"}));
    goods.ownBranchOnly = true;
    t << goods;

    // Branch: each branch's own rows, up to the head office. Rows keep their own key; slip
    // and count lines are told apart by their line number (HH), so the same goods twice on
    // one slip are two rows; sale lines, which have no number, take the random row key.
    t << deletionsStayHere(branch("SPFL_TAB", L({"BH"})), L({"QYBH", "BH"}))
      << refersTo(deletionsStayHere(branch("XHKCMX_TAB", L({"SPBH", "XHBH"})), L({"QYBH", "XHBH", "SPBH"})),
                  L({"SP_INFO", "XH_TAB", "SB_TAB"}))
      << branch("JTH_TAB", L({"DJH"})) << refersTo(branch("JTHMX_TAB", L({"DJH", "HH"})), L({"JTH_TAB"}))
      << refersTo(branch("JTHXHMX_TAB", L({"DJH", "HH", "XHBH"})), L({"JTHMX_TAB"}))
      << branch("PDJL_TAB", L({"PC", "HH"})) << refersTo(branch("PDMX_TAB", L({"PC", "HH", "XHBH"})), L({"PDJL_TAB"}))
      << branch("SYJL_TAB", L({"DJH"}));
    // The lines of the till's open basket wait for their sale: a basket cancelled or
    // changed before settling never reaches the server.
    SyncTable saleLines = refersTo(branch("SYSPMX_TAB", {SyncTables::rowKeyColumn()}), L({"SYJL_TAB"}));
    saleLines.uploadWhen = QStringLiteral("EXISTS (SELECT 1 FROM SYJL_TAB WHERE SYJL_TAB.DJH = SYSPMX_TAB.DJH)");
    t << saleLines;
    // Closed and running shifts, so the head office sees every branch's.
    t << branch("JB_TAB", L({"BH"}));
    return t;
}

} // namespace

namespace SyncTables {

const QList<SyncTable>& declared()
{
    static const QList<SyncTable> tables = declarations();
    return tables;
}

const QList<SyncTable>& all()
{
    static const QList<SyncTable> tables = PassOrder::sorted(declared());
    return tables;
}

const SyncTable* find(const QString& name)
{
    for (const SyncTable& t : all()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

} // namespace SyncTables
