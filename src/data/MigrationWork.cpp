/*
 * Plain data functions that the migration steps run on the database they upgrade. One throws on
 * the first duplicate of a key before that key becomes unique, and others rewrite old rows once.
 * One builds a partial index through the driver's dialect. Others grant a new right to each
 * operator holding the operator-setup right. Each function works on the given connection through
 * Sql or StatementCache and keeps no state between calls; numberOldLines must number lines before
 * their model rows, which read those numbers.
 */
#include "data/MigrationWork.h"

#include "data/DbError.h"
#include "data/GoodsInitials.h"
#include "data/Rights.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/StatementCache.h"
#include "replication/UpState.h"

#include <QSqlQuery>

namespace MigrationWork {

const QList<UniqueKey>& uniqueKeys()
{
    static const QList<UniqueKey> list = {
        {"STAFF_TAB", {QStringLiteral("GH"), QStringLiteral("QYBH")}, "员工", "工号"},
        {"DW_TAB", {QStringLiteral("BH")}, "商品单位", "编号"},
        {"SB_TAB", {QStringLiteral("BH")}, "色标", "编号"},
        {"XH_TAB", {QStringLiteral("BH")}, "商品型号", "编号"},
        {"GYS_TAB", {QStringLiteral("BH")}, "供应商", "编号"},
        {"XFSM_TAB", {QStringLiteral("BH")}, "消费说明", "编号"},
        {"QY_TAB", {QStringLiteral("BH")}, "分店", "编号"},
        {"SERVER_INFO", {QStringLiteral("BH")}, "服务器", "编号"},
    };
    return list;
}

void refuseDuplicateKeys(const QSqlDatabase& db)
{
    for (const UniqueKey& key : uniqueKeys()) {
        // Table and column names are constants of this file.
        const QString columns = key.columns.join(QStringLiteral(", "));
        // One grouping query per key, and only its first duplicated value is reported. For
        // STAFF_TAB the row reads GH, QYBH and the count, so the count's index equals the number
        // of key columns.
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 HAVING COUNT(*) > 1")
                                        .arg(columns, QString::fromLatin1(key.table)));
        if (!q.next())
            continue;
        const QString number = q.value(0).toString();
        const int count = q.value(key.columns.size()).toInt();
        QString where;
        // Only the two-column key puts its second value in the message as the shop; for a
        // one-column key %5 stays empty.
        if (key.columns.size() > 1)
            where = QStringLiteral("（分店 %1）").arg(q.value(1).toString());
        throw DbError(
            DbError::KeyViolation,
            QStringLiteral("无法升级数据库：%1（%2）中%3“%4”%5出现了 %6 次。请先修改或删除重复的记录，再打开程序。")
                .arg(QString::fromUtf8(key.what), QString::fromLatin1(key.table), QString::fromUtf8(key.caption),
                     number, where)
                .arg(count));
    }
}

void blankZeroTelephones(const QSqlDatabase& db)
{
    // A stored '0' and a null both become empty text, once for each of the three columns.
    for (const char* column : {"LXDH", "SJ", "CZ"})
        Sql::exec(
            db,
            QStringLiteral("UPDATE GYS_TAB SET %1 = '' WHERE %1 = '0' OR %1 IS NULL").arg(QString::fromLatin1(column)));
}

void createStockAlarmIndex(const QSqlDatabase& db)
{
    Sql::execRaw(db, SqlDialect::forDriver(db.driverName())
                         .createPartialIndex(QStringLiteral("IX_SP_INFO_ALARM"), QStringLiteral("SP_INFO"),
                                             {QStringLiteral("BH"), QStringLiteral("QYBH")},
                                             QStringLiteral("KC < BJSL")));
}

void numberOldLines(const QSqlDatabase& db)
{
    // The dialect's row key orders a group's rows by the order they were written.
    const QString order = SqlDialect::forDriver(db.driverName()).rowKey();
    // Counted among all rows of the group, which the update itself does not change.
    const auto number = [&](const QString& lines, const QString& group) {
        // Each unnumbered row gets the count of its group's rows, numbered ones included, whose
        // key is at most its own. Old rows with keys 10, 11 and 15 on one slip get 1, 2 and 3, and
        // all are marked pending.
        Sql::exec(db,
                  QStringLiteral("UPDATE %1 SET UP_STATE = ?, HH = (SELECT COUNT(*) FROM %1 B WHERE "
                                 "B.%2 = %1.%2 AND B.%3 <= %1.%3) WHERE HH = 0")
                      .arg(lines, group, order),
                  {UpState::pending()});
    };
    const auto follow = [&](const QString& models, const QString& lines, const QString& group) {
        Sql::exec(db,
                  QStringLiteral("UPDATE %1 SET UP_STATE = ?, HH = COALESCE((SELECT MIN(L.HH) FROM %2 L "
                                 "WHERE L.%3 = %1.%3 AND L.SPBH = %1.SPBH), 0) WHERE HH = 0")
                      .arg(models, lines, group),
                  {UpState::pending()});
    };
    // Lines first, because follow reads the numbers these calls write.
    number(QStringLiteral("JTHMX_TAB"), QStringLiteral("DJH"));
    follow(QStringLiteral("JTHXHMX_TAB"), QStringLiteral("JTHMX_TAB"), QStringLiteral("DJH"));
    number(QStringLiteral("PDJL_TAB"), QStringLiteral("PC"));
    follow(QStringLiteral("PDMX_TAB"), QStringLiteral("PDJL_TAB"), QStringLiteral("PC"));
}

namespace {

// Whoever may set up operators gets the right, once.
void grantToAdministrators(const QSqlDatabase& db, int right)
{
    // Adds one row per distinct operator and shop among the holders of the setup right who lack
    // this right; NOT EXISTS makes a second run add nothing.
    Sql::exec(db,
              // Typed parameters: PostgreSQL takes an untyped one in a select list as text.
              QStringLiteral("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH) "
                             "SELECT DISTINCT r.OPXM, CAST(? AS INTEGER), CAST(? AS TEXT), r.QYBH "
                             "FROM RIGHT_TAB r WHERE r.R_ID = ? AND NOT EXISTS (SELECT 1 FROM RIGHT_TAB n "
                             "WHERE n.OPXM = r.OPXM AND n.R_ID = ?)"),
              {right, Rights::caption(right), Rights::OperatorSetup, right});
}

} // namespace

void grantReprintRight(const QSqlDatabase& db)
{
    grantToAdministrators(db, Rights::TillReprint);
}

void grantShiftRights(const QSqlDatabase& db)
{
    for (int right : {Rights::ShiftRecords, Rights::OperationLog, Rights::CurrentShift, Rights::PurgeLog})
        grantToAdministrators(db, right);
}

void grantDrawerRight(const QSqlDatabase& db)
{
    grantToAdministrators(db, Rights::TillDrawer);
}

void fillGoodsInitials(const QSqlDatabase& db)
{
    // By name rather than by row: the same on every engine the shop schema runs on, and one
    // statement for goods that share a name.
    QSqlQuery rows = Sql::exec(db, QStringLiteral("SELECT DISTINCT MC FROM SP_INFO"));
    QVariantList names;
    while (rows.next())
        names.append(rows.value(0));
    // Names are read in full and the query finished before any update, so no result set stays open
    // on SP_INFO while it is written.
    rows.finish();
    StatementCache& cache = StatementCache::of(db);
    for (const QVariant& name : names) {
        // MC = ? never matches a null in SQL, so goods without a name need their own IS NULL
        // statement.
        if (name.isNull())
            cache.exec(QStringLiteral("UPDATE SP_INFO SET PYM = ? WHERE MC IS NULL"), {GoodsInitials::of(name)})
                .finish();
        else
            cache.exec(QStringLiteral("UPDATE SP_INFO SET PYM = ? WHERE MC = ?"), {GoodsInitials::of(name), name})
                .finish();
    }
}

} // namespace MigrationWork
