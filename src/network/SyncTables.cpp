#include "network/SyncTables.h"

#include <stdexcept>

namespace {

QStringList L(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* s : names)
        out << QString::fromLatin1(s);
    return out;
}

SyncTable shared(const char* name, QStringList keys, bool withTombstone = true)
{
    SyncTable t;
    t.name = QString::fromLatin1(name);
    t.kind = SyncTable::Kind::Shared;
    t.keys = keys;
    if (withTombstone) {
        t.tombstone = t.name + QStringLiteral("_DEL");
        t.tombstoneKeys = keys;
    }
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

} // namespace

const TableDef& SyncTable::def() const
{
    const TableDef* def = Schema::findTable(name);
    if (!def)
        throw std::logic_error("replicated table missing from the schema: " + name.toStdString());
    return *def;
}

QStringList SyncTable::columns() const
{
    QStringList names = def().columnNames();
    names.removeAll(QStringLiteral("UP_STATE"));
    return names;
}

namespace SyncTables {

const QList<SyncTable>& all()
{
    static const QList<SyncTable> tables = [] {
        QList<SyncTable> t;
        t << shared("DW_TAB", L({"BH"})) << shared("GYS_TAB", L({"BH"})) << shared("KFKTC_TAB", L({"KLX"}), false)
          << shared("SB_TAB", L({"BH"})) << shared("SJ_TAB", L({"JBH"})) << shared("XFSM_TAB", L({"BH"}))
          << shared("XH_TAB", L({"BH"})) << shared("QY_TAB", L({"BH"})) << shared("SERVER_INFO", L({"BH"}));
        SyncTable cards = shared("HY_INFO", L({"KH"}));
        cards.relative = L({"KNJE", "LJXF", "JF"});
        t << cards;
        SyncTable goods = shared("SP_INFO", L({"QYBH", "BH"}));
        goods.ownBranchOnly = true;
        t << goods;
        // Rows keep their own key; slip and count lines are told apart by their line number
        // (HH), so the same goods twice on one slip are two rows; sale lines, which have no
        // number, take the random row key.
        const QString rowKey = rowKeyColumn();
        t << branch("SPFL_TAB", L({"BH"})) << branch("XHKCMX_TAB", L({"SPBH", "XHBH"})) << branch("JTH_TAB", L({"DJH"}))
          << branch("JTHMX_TAB", L({"DJH", "HH"})) << branch("JTHXHMX_TAB", L({"DJH", "HH", "XHBH"}))
          << branch("PDJL_TAB", L({"PC", "HH"})) << branch("PDMX_TAB", L({"PC", "HH", "XHBH"}))
          << branch("SYJL_TAB", L({"DJH"}));
        // The lines of the till's open basket wait for their sale: a basket cancelled or
        // changed before settling never reaches the server.
        SyncTable saleLines = branch("SYSPMX_TAB", {rowKey});
        saleLines.uploadWhen = QStringLiteral("EXISTS (SELECT 1 FROM SYJL_TAB WHERE SYJL_TAB.DJH = SYSPMX_TAB.DJH)");
        t << saleLines;
        // Closed and running shifts, so the head office sees every branch's.
        t << branch("JB_TAB", L({"BH"}));
        return t;
    }();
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
