/*
 * Builds the migration step that turns three supplier telephone columns into text with an empty
 * default and adds a unique index for each key listed in keys(). refuseDuplicates is set as the
 * step's before hook, so existing duplicates end in a message naming the table and number, and the
 * after hook turns the zeros and nulls left in the retyped columns into empty text.
 */
#include "data/DictionaryKeysStep.h"

#include "data/DbError.h"
#include "data/Sql.h"

#include <QSqlQuery>

namespace DictionaryKeysStep {

const QList<UniqueKey>& keys()
{
    // Staff numbers are unique per branch, so their key is GH together with QYBH; every other
    // table is keyed by BH alone.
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

void refuseDuplicates(const QSqlDatabase& db)
{
    for (const UniqueKey& key : keys()) {
        // Table and column names are constants of this file.
        const QString columns = key.columns.join(QStringLiteral(", "));
        // One grouped query per table; only the first duplicate group returned is reported, and a
        // table without duplicates moves on to the next.
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 HAVING COUNT(*) > 1")
                                        .arg(columns, QString::fromLatin1(key.table)));
        if (!q.next())
            continue;
        const QString number = q.value(0).toString();
        // The count follows the key columns, so it sits at index 1 for a BH key and at index 2 for
        // GH, QYBH.
        const int count = q.value(key.columns.size()).toInt();
        QString where;
        // For the two-column key the second value is the branch, which is added to the message.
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

MigrationStep make()
{
    MigrationStep step;
    for (const char* column : {"LXDH", "SJ", "CZ"})
        step.changes << SchemaChange::retypeColumn(
            QStringLiteral("GYS_TAB"), ColumnDef{QString::fromLatin1(column), ColumnType::Text, QStringLiteral("''")});
    for (const UniqueKey& key : keys())
        step.changes << SchemaChange::addIndex(QString::fromLatin1(key.table), IndexDef{key.columns, true});
    step.before = refuseDuplicates;
    step.after = [](const QSqlDatabase& db) {
        // A number column showed an empty telephone as 0.
        for (const char* column : {"LXDH", "SJ", "CZ"})
            Sql::exec(db, QStringLiteral("UPDATE GYS_TAB SET %1 = '' WHERE %1 = '0' OR %1 IS NULL")
                              .arg(QString::fromLatin1(column)));
    };
    return step;
}

} // namespace DictionaryKeysStep
