#include "server/CentralStore.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/StatementCache.h"
#include "replication/SqlText.h"
#include "replication/SyncTables.h"
#include "replication/UpState.h"
#include "replication/WireFields.h"
#include "replication/WireValues.h"
#include "server/CentralSchema.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

const int MaxRowsPerCall = 5000;

RequestError badRequest(const QString& text)
{
    return RequestError(400, text);
}

const SyncTable& tableOf(const QJsonObject& request)
{
    const SyncTable* table = SyncTables::find(request.value(WireFields::Table).toString());
    if (!table)
        throw badRequest(QStringLiteral("未知的数据表"));
    return *table;
}

using SqlText::keyCondition;

// Takes count numbers of the change sequence; returns the first.
qint64 takeSequence(const QSqlDatabase& db, int count)
{
    StatementCache& cache = StatementCache::of(db);
    cache.exec(QStringLiteral("UPDATE SRV_SEQ SET VALUE = VALUE + ? WHERE ID = 1"), {count}).finish();
    return cache.scalar(QStringLiteral("SELECT VALUE FROM SRV_SEQ WHERE ID = 1")).toLongLong() - count + 1;
}

qint64 currentSequence(const QSqlDatabase& db)
{
    return StatementCache::of(db).scalar(QStringLiteral("SELECT VALUE FROM SRV_SEQ WHERE ID = 1")).toLongLong();
}

QList<ColumnType> typesOf(const TableDef& def, const QStringList& columns)
{
    QList<ColumnType> types;
    for (const QString& c : columns)
        types << def.column(c)->type;
    return types;
}

QVariantList decodeValues(const TableDef& def, const QStringList& columns, const QList<ColumnType>& types,
                          const QJsonArray& values)
{
    if (values.size() != columns.size())
        throw badRequest(QStringLiteral("数据行的列数不对"));
    QVariantList out;
    out.reserve(columns.size() + 3);
    for (int i = 0; i < columns.size(); ++i) {
        bool ok = false;
        out << WireValues::fromJson(values.at(i), types.at(i), &ok);
        if (!ok)
            throw badRequest(QStringLiteral("%1.%2 的值类型不对").arg(def.name, columns.at(i)));
    }
    return out;
}

// Rows per multi-row statement: a power of two, so a table needs few statement shapes, and
// few enough that every engine takes the bound values (SQLite's oldest limit is 999).
int rowsPerStatement(int columns, int left)
{
    int rows = 64;
    while (rows > 1 && (rows * columns > 999 || rows > left))
        rows /= 2;
    return rows;
}

QStringList stringList(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out << v.toString();
    return out;
}

// A row's key values as the deletions table keeps them: a compact JSON array.
QString keysText(const TableDef& def, const QStringList& keyColumns, const QVariantList& keys)
{
    QJsonArray json;
    for (int i = 0; i < keys.size(); ++i)
        json << WireValues::toJson(keys.at(i), def.column(keyColumns.at(i))->type);
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

void refuseOtherBranch(const Caller& caller, const QVariant& branch)
{
    if (branch.isNull() || branch.toLongLong() != caller.branch)
        throw RequestError(403, QStringLiteral("分店 %1 不能写入其他分店的数据").arg(caller.branch));
}

double roundAmount(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

// Amounts that travel as changes (a card's balance, spending, points): each row's amounts
// become the server's current amounts plus what changed at the shop since its base. A call
// sent again after its answer was lost carries the same base token; then only what changed
// since that first sending counts, so nothing is added twice. A row without a base (the
// shop never had it from here), or one the server does not have yet, is taken as it is.
// Writes the merged amounts into the rows and returns them, one list per row.
QList<QList<double>> mergeRelative(const QSqlDatabase& db, const Caller& caller, const SyncTable& table,
                                   const TableDef& def, const QStringList& columns, const QList<int>& keyPositions,
                                   QList<QVariantList>& values, const QList<int>& receivedOf, const QJsonArray& bases)
{
    QList<int> relativeAt;
    for (const QString& c : table.relative)
        relativeAt << static_cast<int>(columns.indexOf(c));
    if (relativeAt.isEmpty() || relativeAt.contains(-1))
        return {};
    StatementCache& cache = StatementCache::of(db);
    const QString current = QStringLiteral("SELECT ") + table.relative.join(QStringLiteral(", ")) +
                            QStringLiteral(" FROM ") + table.name + QStringLiteral(" WHERE ") +
                            keyCondition(table.keys) + SqlDialect::forDriver(db.driverName()).forUpdate();
    const QString previous =
        QStringLiteral("SELECT TOKEN, VALS FROM SRV_RELATIVE_SENT WHERE TAB = ? AND QYBH = ? AND KEYS = ?");
    const QString remember = SqlDialect::forDriver(db.driverName())
                                 .upsert(QStringLiteral("SRV_RELATIVE_SENT"),
                                         {QStringLiteral("TAB"), QStringLiteral("QYBH"), QStringLiteral("KEYS"),
                                          QStringLiteral("TOKEN"), QStringLiteral("VALS")},
                                         {QStringLiteral("TAB"), QStringLiteral("QYBH"), QStringLiteral("KEYS")});
    QList<QList<double>> merged;
    for (int r = 0; r < values.size(); ++r) {
        QVariantList& row = values[r];
        const QJsonValue baseValue = bases.at(receivedOf.at(r));
        const QJsonArray base = baseValue.toArray();
        const bool hasBase = baseValue.isArray() && base.size() == relativeAt.size() + 1 && base.at(0).isString();
        if (baseValue.isArray() && !hasBase)
            throw badRequest(QStringLiteral("%1 的基准值不对").arg(table.name));
        QList<double> sentAmounts;
        for (int at : relativeAt)
            sentAmounts << row.at(at).toDouble();
        QList<double> result = sentAmounts;
        QVariantList keys;
        for (int p : keyPositions)
            keys << row.at(p);
        const QString keyText = keysText(def, table.keys, keys);
        if (hasBase) {
            QSqlQuery& now = cache.exec(current, keys);
            if (now.next()) {
                QList<double> reference;
                for (int i = 0; i < relativeAt.size(); ++i)
                    reference << base.at(i + 1).toDouble();
                QSqlQuery& before = cache.exec(previous, {table.name, caller.branch, keyText});
                if (before.next() && before.value(0).toString() == base.at(0).toString()) {
                    const QJsonArray sentBefore = QJsonDocument::fromJson(before.value(1).toString().toUtf8()).array();
                    if (sentBefore.size() == relativeAt.size()) {
                        for (int i = 0; i < relativeAt.size(); ++i)
                            reference[i] = sentBefore.at(i).toDouble();
                    }
                }
                before.finish();
                for (int i = 0; i < relativeAt.size(); ++i)
                    result[i] = roundAmount(now.value(i).toDouble() + sentAmounts.at(i) - reference.at(i));
            }
            now.finish();
            QJsonArray sentJson;
            for (double v : sentAmounts)
                sentJson << v;
            cache
                .exec(remember, {table.name, caller.branch, keyText, base.at(0).toString(),
                                 QString::fromUtf8(QJsonDocument(sentJson).toJson(QJsonDocument::Compact))})
                .finish();
        }
        for (int i = 0; i < relativeAt.size(); ++i)
            row[relativeAt.at(i)] = result.at(i);
        merged << result;
    }
    return merged;
}

} // namespace

namespace CentralStore {

QJsonObject hello(const QSqlDatabase& db, const Caller& caller)
{
    QJsonObject answer;
    answer.insert(WireFields::Server, CentralSchema::serverId(db));
    answer.insert(WireFields::Branch, caller.branch);
    return answer;
}

QJsonObject upload(const QSqlDatabase& db, const Caller& caller, const QJsonObject& request)
{
    const SyncTable& table = tableOf(request);
    const TableDef def = CentralSchema::serverTable(table);
    const QStringList allowed = Schema::syncColumns(table);

    const QStringList columns = stringList(request.value(WireFields::Columns));
    if (columns.isEmpty() || QStringList(columns).removeDuplicates() > 0)
        throw badRequest(QStringLiteral("列名不对"));
    for (const QString& c : columns) {
        if (!allowed.contains(c))
            throw badRequest(QStringLiteral("%1 没有列 %2").arg(table.name, c));
    }
    for (const QString& key : table.keys) {
        if (!columns.contains(key))
            throw badRequest(QStringLiteral("%1 缺少关键列 %2").arg(table.name, key));
    }
    const QJsonArray rows = request.value(WireFields::Rows).toArray();
    const QJsonArray deletions = request.value(WireFields::Deletions).toArray();
    if (rows.size() + deletions.size() > MaxRowsPerCall)
        throw badRequest(QStringLiteral("一次上传的行数太多"));
    if (!deletions.isEmpty() && table.tombstone.isEmpty())
        throw badRequest(QStringLiteral("%1 的删除不上传").arg(table.name));

    // Every value is checked before anything is written.
    const QList<ColumnType> keyTypes = typesOf(def, table.keys);
    const QList<ColumnType> types = typesOf(def, columns);
    QList<QVariantList> deletedKeys;
    for (const QJsonValue& d : deletions) {
        const QVariantList keys = decodeValues(def, table.keys, keyTypes, d.toArray());
        for (const QVariant& k : keys) {
            if (k.isNull())
                throw badRequest(QStringLiteral("删除记录缺少关键值"));
        }
        if (table.ownBranchOnly)
            refuseOtherBranch(caller, keys.at(table.keys.indexOf(QStringLiteral("QYBH"))));
        deletedKeys << keys;
    }
    QList<int> keyPositions;
    for (const QString& key : table.keys)
        keyPositions << static_cast<int>(columns.indexOf(key));
    QList<QVariantList> received;
    QList<QString> receivedKeys;
    QList<int> uniqueOf; // for each received row, its place among the rows written
    QHash<QString, int> lastCopy;
    const int branchColumn = static_cast<int>(columns.indexOf(QStringLiteral("QYBH")));
    for (const QJsonValue& r : rows) {
        QVariantList row = decodeValues(def, columns, types, r.toArray());
        if (table.ownBranchOnly)
            refuseOtherBranch(caller, row.at(branchColumn));
        QString key;
        for (int i = 0; i < keyPositions.size(); ++i) {
            const QVariant& value = row.at(keyPositions.at(i));
            if (value.isNull())
                throw badRequest(QStringLiteral("%1 的数据行缺少 %2").arg(table.name, table.keys.at(i)));
            key += value.toString() + QChar(0x1f);
        }
        lastCopy.insert(key, static_cast<int>(received.size()));
        received << row;
        receivedKeys << key;
    }
    // A row sent twice in one call: its last copy stands (one statement may not touch a row twice).
    QList<QVariantList> values;
    QList<int> receivedOf; // for each row written, the received row it came from
    QHash<int, int> placeOf;
    for (int i = 0; i < received.size(); ++i) {
        if (lastCopy.value(receivedKeys.at(i)) == i) {
            placeOf.insert(i, static_cast<int>(values.size()));
            receivedOf << i;
            values << received.at(i);
        }
    }
    for (int i = 0; i < received.size(); ++i)
        uniqueOf << placeOf.value(lastCopy.value(receivedKeys.at(i)));

    StatementCache& cache = StatementCache::of(db);
    const SqlDialect dialect = SqlDialect::forDriver(db.driverName());
    // The sequence row is every writer's first lock, before any row of a table: two calls
    // that lock in one order cannot wait on each other.
    qint64 seq = takeSequence(db, static_cast<int>(deletedKeys.size() + values.size()));
    const QList<QList<double>> merged = mergeRelative(db, caller, table, def, columns, keyPositions, values, receivedOf,
                                                      request.value(WireFields::Bases).toArray());
    for (const QVariantList& keys : deletedKeys) {
        cache
            .exec(QStringLiteral("DELETE FROM ") + table.name + QStringLiteral(" WHERE ") + keyCondition(table.keys),
                  keys)
            .finish();
        const QString keyText = keysText(def, table.keys, keys);
        const QVariant target = table.ownBranchOnly ? keys.at(table.keys.indexOf(QStringLiteral("QYBH")))
                                                    : QVariant(QMetaType::fromType<qint64>());
        cache
            .exec(QStringLiteral("INSERT INTO SRV_DELETIONS (SEQ, TAB, ORIGIN, TARGET, KEYS) VALUES (?, ?, ?, ?, ?)"),
                  {seq++, table.name, caller.branch, target, keyText})
            .finish();
    }
    QStringList written = columns;
    written << UpState::column();
    if (table.isShared())
        written << QStringLiteral("SEQ") << QStringLiteral("ORIGIN");
    if (!table.tombstone.isEmpty()) {
        // A row written again after its deletion: the deletion no longer stands, and a
        // branch that has not read it yet must not apply it after the row.
        QStringList keyTexts;
        for (const QVariantList& row : values) {
            QVariantList keys;
            for (int p : keyPositions)
                keys << row.at(p);
            keyTexts << keysText(def, table.keys, keys);
        }
        for (int from = 0; from < keyTexts.size();) {
            const int count = rowsPerStatement(1, static_cast<int>(keyTexts.size()) - from);
            QStringList marks;
            QVariantList binds{table.name};
            for (int i = 0; i < count; ++i) {
                marks << QStringLiteral("?");
                binds << keyTexts.at(from + i);
            }
            cache
                .exec(QStringLiteral("DELETE FROM SRV_DELETIONS WHERE TAB = ? AND KEYS IN (") +
                          marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      binds)
                .finish();
            from += count;
        }
    }
    // Many rows per statement: a call of a thousand rows costs a few dozen statements.
    for (int from = 0; from < values.size();) {
        const int count = rowsPerStatement(static_cast<int>(written.size()), static_cast<int>(values.size()) - from);
        QVariantList binds;
        binds.reserve(count * written.size());
        for (int i = 0; i < count; ++i) {
            binds << values.at(from + i) << UpState::uploaded();
            if (table.isShared())
                binds << seq++ << caller.branch;
        }
        cache.exec(dialect.upsert(table.name, written, table.keys, count), binds).finish();
        from += count;
    }
    QJsonObject answer;
    if (!merged.isEmpty()) {
        QJsonArray perRow;
        for (int i = 0; i < received.size(); ++i) {
            QJsonArray amounts;
            for (double v : merged.at(uniqueOf.at(i)))
                amounts << v;
            perRow << amounts;
        }
        answer.insert(WireFields::Merged, perRow);
    }
    answer.insert(WireFields::Rows, static_cast<int>(values.size()));
    answer.insert(WireFields::Deletions, static_cast<int>(deletedKeys.size()));
    return answer;
}

QJsonObject download(const QSqlDatabase& db, const Caller& caller, const QJsonObject& request)
{
    const SyncTable& table = tableOf(request);
    if (!table.isShared())
        throw badRequest(QStringLiteral("%1 只上传，不下载").arg(table.name));
    const TableDef def = CentralSchema::serverTable(table);
    const qint64 after = request.value(WireFields::After).toVariant().toLongLong();
    const int limit = qBound(1, request.value(WireFields::Limit).toInt(1000), MaxRowsPerCall);
    const QStringList columns = Schema::syncColumns(table);
    const QList<ColumnType> types = typesOf(def, columns);

    StatementCache& cache = StatementCache::of(db);
    // The read position is fixed before any row is read. Numbers are taken under the
    // sequence row's lock, held until the writer commits, so every number up to the committed
    // value belongs to a committed write: the reads below, each with its own snapshot on
    // PostgreSQL, see all of them, and a row another server commits meanwhile gets a larger
    // number and waits for the next call. Reading the sequence after the rows let such a row
    // fall below the position unsent.
    const qint64 visible = currentSequence(db);
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(", SEQ FROM ") +
                  table.name + QStringLiteral(" WHERE SEQ > ? AND SEQ <= ? AND ORIGIN <> ?");
    QVariantList binds{after, visible, caller.branch};
    if (table.ownBranchOnly) {
        sql += QStringLiteral(" AND QYBH = ?");
        binds << caller.branch;
    }
    sql += QStringLiteral(" ORDER BY SEQ LIMIT ?");
    binds << limit;
    QSqlQuery& query = cache.exec(sql, binds);
    QJsonArray rows;
    qint64 last = after;
    while (query.next()) {
        QJsonArray row;
        for (int i = 0; i < columns.size(); ++i)
            row << WireValues::toJson(query.value(i), types.at(i));
        rows << row;
        last = query.value(static_cast<int>(columns.size())).toLongLong();
    }
    query.finish();
    const bool more = rows.size() == limit;
    const qint64 until = more ? last : std::max(after, visible);

    QSqlQuery& deleted =
        cache.exec(QStringLiteral("SELECT KEYS FROM SRV_DELETIONS WHERE TAB = ? AND SEQ > ? AND SEQ <= ? AND "
                                  "ORIGIN <> ? AND (TARGET IS NULL OR TARGET = ?) ORDER BY SEQ"),
                   {table.name, after, until, caller.branch, caller.branch});
    QJsonArray deletions;
    while (deleted.next())
        deletions << QJsonDocument::fromJson(deleted.value(0).toString().toUtf8()).array();
    deleted.finish();

    QJsonArray moves;
    if (table.name == QLatin1String("SP_INFO")) {
        QSqlQuery& moved = cache.exec(QStringLiteral("SELECT BH, SL FROM SRV_MOVES WHERE QYBH = ? AND SEQ > ? AND "
                                                     "SEQ <= ? ORDER BY SEQ"),
                                      {caller.branch, after, until});
        while (moved.next())
            moves << QJsonArray{moved.value(0).toString(), moved.value(1).toDouble()};
        moved.finish();
    }

    QJsonObject answer;
    answer.insert(WireFields::Server, CentralSchema::serverId(db));
    answer.insert(WireFields::Columns, QJsonArray::fromStringList(columns));
    answer.insert(WireFields::Rows, rows);
    answer.insert(WireFields::Deletions, deletions);
    answer.insert(WireFields::Moves, moves);
    answer.insert(WireFields::Until, until);
    answer.insert(WireFields::More, more);
    return answer;
}

QJsonObject searchGoods(const QSqlDatabase& db, const Caller&, const QJsonObject& request)
{
    const SyncTable& goods = *SyncTables::find(QStringLiteral("SP_INFO"));
    const TableDef def = CentralSchema::serverTable(goods);
    const QStringList columns = Schema::syncColumns(goods);
    QStringList selected;
    for (const QString& c : columns)
        selected << QStringLiteral("A.") + c;
    QString sql = QStringLiteral("SELECT B.MC AS QYMC, ") + selected.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM SP_INFO A LEFT JOIN QY_TAB B ON A.QYBH = B.BH WHERE A.KC >= ?");
    const QJsonValue minStock = request.value(WireFields::MinStock);
    if (!minStock.isDouble())
        throw badRequest(QStringLiteral("商品数量必须是数字"));
    QVariantList binds{minStock.toDouble()};
    const QString goodsNo = request.value(WireFields::GoodsNo).toString();
    if (!goodsNo.isEmpty()) {
        sql += QStringLiteral(" AND A.BH = ?");
        binds << goodsNo;
    }
    // One row past the limit tells the shop its list was cut short.
    const int limit = 5000;
    sql += QStringLiteral(" ORDER BY A.QYBH, A.BH LIMIT %1").arg(limit + 1);
    QSqlQuery query = Sql::exec(db, sql, binds);
    QJsonArray rows;
    bool more = false;
    while (query.next()) {
        if (rows.size() == limit) {
            more = true;
            break;
        }
        QJsonArray row;
        row << (query.value(0).isNull() ? QJsonValue(QString()) : QJsonValue(query.value(0).toString()));
        for (int i = 0; i < columns.size(); ++i)
            row << WireValues::toJson(query.value(i + 1), def.column(columns.at(i))->type);
        rows << row;
    }
    QJsonObject answer;
    answer.insert(WireFields::Columns, QJsonArray::fromStringList(QStringList{QStringLiteral("QYMC")} + columns));
    answer.insert(WireFields::Rows, rows);
    answer.insert(WireFields::More, more);
    return answer;
}

QJsonObject transfer(const QSqlDatabase& db, const Caller& caller, const QJsonObject& request)
{
    const QString id = request.value(WireFields::TransferId).toString();
    if (id.isEmpty() || id.size() > 64)
        throw badRequest(QStringLiteral("调货单号不对"));
    const QJsonArray lines = request.value(WireFields::Lines).toArray();
    if (lines.isEmpty() || lines.size() > MaxRowsPerCall)
        throw badRequest(QStringLiteral("没有调货的商品"));

    StatementCache& cache = StatementCache::of(db);
    QJsonObject answer;
    // The sequence row first (the one lock order of every writer); then the same transfer
    // sent to two servers at once is seen as done by the one that comes second.
    qint64 seq = takeSequence(db, static_cast<int>(lines.size()));
    if (cache.scalar(QStringLiteral("SELECT COUNT(*) FROM SRV_TRANSFERS WHERE ID = ?"), {id}).toInt() > 0) {
        // Sent again after its answer was lost: already done.
        answer.insert(WireFields::Applied, false);
        return answer;
    }
    for (const QJsonValue& v : lines) {
        const QJsonObject line = v.toObject();
        const QJsonValue branchValue = line.value(QStringLiteral("QYBH"));
        const QString goodsNo = line.value(QStringLiteral("BH")).toString();
        const double quantity = line.value(QStringLiteral("SL")).toDouble();
        if (!branchValue.isDouble() || goodsNo.isEmpty() || quantity <= 0 || quantity != std::floor(quantity))
            throw badRequest(QStringLiteral("调货数量必须是正整数"));
        const qint64 source = branchValue.toVariant().toLongLong();
        if (source == caller.branch)
            throw badRequest(QStringLiteral("不能从本店调货"));
        const QVariant stock =
            cache.scalar(QStringLiteral("SELECT KC FROM SP_INFO WHERE QYBH = ? AND BH = ?"), {source, goodsNo});
        const QString branchName =
            cache.scalar(QStringLiteral("SELECT MC FROM QY_TAB WHERE BH = ?"), {source}).toString();
        const QString branchText = branchName.isEmpty() ? QString::number(source) : branchName;
        if (stock.isNull())
            throw RequestError(409, QStringLiteral("分店“%1”没有商品 %2").arg(branchText, goodsNo));
        if (stock.toDouble() < quantity)
            throw RequestError(409, QStringLiteral("分店“%1”的商品 %2 库存只有 %3，不够调出 %4")
                                        .arg(branchText, goodsNo, TextFormat::amountText(stock.toDouble()),
                                             TextFormat::amountText(quantity)));
        cache
            .exec(QStringLiteral("UPDATE SP_INFO SET KC = KC - ? WHERE QYBH = ? AND BH = ?"),
                  {quantity, source, goodsNo})
            .finish();
        cache
            .exec(QStringLiteral("INSERT INTO SRV_MOVES (SEQ, QYBH, BH, SL, TRANSFER_ID, ORIGIN) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {seq++, source, goodsNo, -quantity, id, caller.branch})
            .finish();
    }
    cache
        .exec(QStringLiteral("INSERT INTO SRV_TRANSFERS (ID, QYBH, CREATED) VALUES (?, ?, ?)"),
              {id, caller.branch, TextFormat::isoDateTime(Clock::now())})
        .finish();
    answer.insert(WireFields::Applied, true);
    return answer;
}

} // namespace CentralStore
