#include "network/Replicator.h"

#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/GoodsInitials.h"
#include "data/RelaxedDurability.h"
#include "data/SchemaDef.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/StatementCache.h"
#include "data/TableSpecs.h"
#include "data/Transaction.h"
#include "goods/StockLedger.h"
#include "network/JsonRows.h"
#include "replication/SqlText.h"
#include "replication/UpState.h"
#include "replication/WireFields.h"
#include "replication/WireValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSqlQuery>
#include <QUuid>
#include <optional>

namespace {

const QString Pending = UpState::pending();
// Rows keyed per local transaction at most: another program waits for the lock at SQLite.
const int MarkChunk = 200;
// Rows marked uploaded per step; a till that wants to write waits for one step at most.
const int MarkStep = 100;
const QString Uploaded = UpState::uploaded();

using SqlText::keyCondition;
using SqlText::placeholders;
using SqlText::sameValues;

// The pass cannot go on past a row that no call can carry: it says which one, and the row
// stays pending with everything after it.
QString tooLargeText(const SyncTable& table, const QList<int>& keyAt, const QList<QPair<qint64, QVariantList>>& sent,
                     const QString& serverText)
{
    if (sent.isEmpty())
        return QStringLiteral("%1 的删除记录太多，超过服务器允许的请求大小，同步已停止（%2）")
            .arg(table.name, serverText);
    QStringList key;
    for (int i = 0; i < keyAt.size(); ++i)
        key << table.keys.at(i) + QLatin1Char('=') + sent.first().second.at(keyAt.at(i)).toString();
    return QStringLiteral("%1 中的一行（%2）超过服务器允许的请求大小，无法上传；同步已停止，该行及其后的数据仍待上传（%3）")
        .arg(table.name, key.join(QStringLiteral("，")), serverText);
}

} // namespace

Replicator::Replicator(const QSqlDatabase& db, const ServerClient& client, int batchSize)
    : m_db(db), m_client(client), m_batch(batchSize)
{
}

QJsonObject Replicator::call(const QString& provider, const QString& table, const QJsonObject& body, Report& report)
{
    if (m_hook)
        m_hook(table, false);
    const QJsonObject answer = m_client.call(provider, body);
    ++report.calls;
    if (m_hook)
        m_hook(table, true);
    return answer;
}

Replicator::Report Replicator::runPass()
{
    Report report;
    // One pass at a time per shop, also across programs (the till's timer and --sync): a
    // pass reads the amounts it merges as the last pass left them.
    QLockFile passLock(m_db.databaseName() + QStringLiteral(".pass.lock"));
    passLock.setStaleLockTime(0);
    if (!passLock.tryLock(0))
        throw NetworkError(NetworkError::Kind::Refused, QStringLiteral("本店另一个同步正在进行"));
    // Marks, received rows and the read position: a batch lost to a power cut is sent or
    // fetched again, so the pass's commits need not wait for the disk.
    const RelaxedDurability relaxed(m_db);
    // Its many short transactions leave the till room to write between them.
    const YieldingWriter yielding(m_db);
    m_branch = ChangeMarks::ownBranch(m_db);
    if (m_branch != m_client.branch())
        throw DbError(
            -1,
            QStringLiteral("本店分店编号 %1 与网络设置中的分店编号 %2 不一致").arg(m_branch).arg(m_client.branch()));
    const QJsonObject hello =
        call(QStringLiteral("SelProvider"), QString(), QJsonObject{{WireFields::Op, WireFields::OpHello}}, report);
    m_serverId = hello.value(WireFields::Server).toString();
    if (m_serverId.isEmpty())
        throw NetworkError(NetworkError::Kind::Refused, QStringLiteral("服务器没有给出标识"));
    for (const SyncTable& table : SyncTables::all())
        upload(table, report);
    for (const SyncTable& table : SyncTables::all()) {
        if (table.isShared())
            download(table, report);
    }
    return report;
}

void Replicator::upload(const SyncTable& table, Report& report)
{
    StatementCache& cache = StatementCache::of(m_db);
    const TableDef& def = Schema::shopTable(table);
    const QStringList columns = Schema::syncColumns(table);
    QList<ColumnType> types;
    for (const QString& c : columns)
        types << def.column(c)->type;
    if (table.keys.contains(SyncTables::rowKeyColumn())) {
        // A stable key before the first upload: the same row sent again replaces itself. The
        // rows are found without the write lock, then keyed in short transactions, so the
        // till never waits long.
        QList<qint64> unkeyed;
        QSqlQuery& q = cache.exec(QStringLiteral("SELECT rowid FROM ") + table.name + QStringLiteral(" WHERE ") +
                                      SyncTables::rowKeyColumn() + QStringLiteral(" IS NULL AND UP_STATE = ?"),
                                  {Pending});
        while (q.next())
            unkeyed << q.value(0).toLongLong();
        q.finish();
        const QString fill = QStringLiteral("UPDATE ") + table.name + QStringLiteral(" SET ") +
                             SyncTables::rowKeyColumn() +
                             QStringLiteral(" = ") + SqlDialect::forDriver(m_db.driverName()).randomKey() +
                             QStringLiteral(" WHERE rowid = ? AND ") +
                             SyncTables::rowKeyColumn() + QStringLiteral(" IS NULL");
        for (int from = 0; from < unkeyed.size(); from += MarkChunk) {
            SteppedTransaction tx(m_db);
            for (int i = from; i < unkeyed.size() && i < from + MarkChunk; ++i) {
                cache.exec(fill, {unkeyed.at(i)}).finish();
                tx.handOver();
            }
            tx.commit();
        }
    }

    // Tombstones go with the first call of the table.
    QList<QPair<qint64, QVariantList>> tombstones;
    QJsonArray deletions;
    if (!table.tombstone.isEmpty()) {
        QSqlQuery& q = cache.exec(QStringLiteral("SELECT rowid, ") + table.tombstoneKeys.join(QStringLiteral(", ")) +
                                  QStringLiteral(" FROM ") + table.tombstone + QStringLiteral(" ORDER BY rowid"));
        while (q.next()) {
            QVariantList keys;
            QJsonArray json;
            bool complete = true;
            for (int i = 0; i < table.tombstoneKeys.size(); ++i) {
                keys << q.value(i + 1);
                complete = complete && !q.value(i + 1).isNull();
                json << WireValues::toJson(q.value(i + 1), def.column(table.tombstoneKeys.at(i))->type);
            }
            // A tombstone of another branch's goods, or without its key, cannot travel.
            if (table.ownBranchOnly && keys.at(table.tombstoneKeys.indexOf(QStringLiteral("QYBH"))).toInt() != m_branch)
                complete = false;
            tombstones << qMakePair(q.value(0).toLongLong(), keys);
            if (complete)
                deletions << json;
        }
        q.finish();
    }

    QString select = QStringLiteral("SELECT rowid, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                     table.name + QStringLiteral(" WHERE UP_STATE = ? AND rowid > ?");
    if (table.ownBranchOnly)
        select += QStringLiteral(" AND QYBH = ?");
    // A row added after the keys were filled waits for the next pass.
    if (table.keys.contains(SyncTables::rowKeyColumn()))
        select += QStringLiteral(" AND ") + SyncTables::rowKeyColumn() + QStringLiteral(" IS NOT NULL");
    if (!table.uploadWhen.isEmpty())
        select += QStringLiteral(" AND ") + table.uploadWhen;
    select += QStringLiteral(" ORDER BY rowid LIMIT ?");
    const QString mark = QStringLiteral("UPDATE ") + table.name +
                         QStringLiteral(" SET UP_STATE = ? WHERE rowid = ? AND UP_STATE = ? AND ") +
                         sameValues(columns);
    const QString dropTombstone = QStringLiteral("DELETE FROM ") + table.tombstone +
                                  QStringLiteral(" WHERE rowid = ? AND ") + sameValues(table.tombstoneKeys);
    // Amounts that travel as changes: where they sit in a row, and the values this shop last
    // had from the server.
    QList<int> keyAt;
    for (const QString& key : table.keys)
        keyAt << static_cast<int>(columns.indexOf(key));
    QList<int> relativeAt;
    for (const QString& c : table.relative)
        relativeAt << static_cast<int>(columns.indexOf(c));
    const QString baseSql = relativeAt.isEmpty()
                                ? QString()
                                : QStringLiteral("SELECT TOKEN, ") + table.relative.join(QStringLiteral(", ")) +
                                      QStringLiteral(" FROM ") + table.baseTable() + QStringLiteral(" WHERE ") +
                                      keyCondition(table.keys);
    // Rows per call: halved while the server refuses a call as too large, and kept for the
    // rest of the table.
    int limit = m_batch;
    struct Batch
    {
        qint64 after = -1; // the rows come after this rowid
        bool first = false; // carries the tombstones
        QList<QPair<qint64, QVariantList>> sent;
        Writes before; // others' writes before the rows were read
        QByteArray body; // a JSON object's text
        bool withDeletions = false;
        QJsonObject answer;
        bool empty() const { return sent.isEmpty() && !withDeletions; }
    };
    const auto read = [&](qint64 after, bool first) {
        Batch batch;
        batch.after = after;
        batch.first = first;
        QVariantList binds{Pending, after};
        if (table.ownBranchOnly)
            binds << m_branch;
        binds << limit;
        batch.before = othersWrites();
        QSqlQuery& q = cache.exec(select, binds);
        JsonRows rows;
        while (q.next()) {
            QVariantList values;
            values.reserve(columns.size());
            rows.beginRow();
            for (int i = 0; i < columns.size(); ++i) {
                values << q.value(i + 1);
                rows.add(values.constLast(), types.at(i));
            }
            rows.endRow();
            batch.sent << qMakePair(q.value(0).toLongLong(), values);
        }
        q.finish();
        QJsonArray bases;
        if (!baseSql.isEmpty()) {
            for (const auto& row : batch.sent) {
                QVariantList keys;
                for (int k : keyAt)
                    keys << row.second.at(k);
                QSqlQuery& b = cache.exec(baseSql, keys);
                if (b.next()) {
                    QJsonArray base{b.value(0).toString()};
                    for (int i = 0; i < relativeAt.size(); ++i)
                        base << b.value(i + 1).toDouble();
                    bases << base;
                } else {
                    bases << QJsonValue::Null; // never had it from the server: sent as it is
                }
                b.finish();
            }
        }
        if (rows.isEmpty() && (!first || tombstones.isEmpty()))
            return batch;
        QJsonObject body;
        body.insert(WireFields::Op, WireFields::OpUpload);
        body.insert(WireFields::Table, table.name);
        body.insert(WireFields::Columns, QJsonArray::fromStringList(columns));
        if (first)
            body.insert(WireFields::Deletions, deletions);
        if (!baseSql.isEmpty())
            body.insert(WireFields::Bases, bases);
        // The rows, by far the largest part, go in as written.
        batch.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        batch.body.chop(1);
        batch.body += ",\"rows\":" + rows.text() + '}';
        batch.withDeletions = first;
        return batch;
    };
    // Confirmed: marked here, unless the row changed again meanwhile. In short transactions,
    // so the till never waits long for the database; a row left pending by a cut here is
    // sent again and replaces itself.
    const auto markDone = [&](const Batch& batch) {
        const QList<QPair<qint64, QVariantList>>& sent = batch.sent;
        if (baseSql.isEmpty()) {
            markUploaded(table, columns, sent, batch.first ? tombstones : QList<QPair<qint64, QVariantList>>(),
                         batch.before);
        } else {
            const qint64 changesBefore = changesHere();
            const QJsonArray merged = batch.answer.value(WireFields::Merged).toArray();
            const bool merging = merged.size() == sent.size();
            if (batch.first) {
                Transaction tx(m_db);
                for (const auto& t : tombstones)
                    cache.exec(dropTombstone, QVariantList{t.first} + t.second).finish();
                tx.commit();
            }
            // Each row with its merged amounts is whole; the till may write between rows.
            SteppedTransaction tx(m_db);
            for (int i = 0; i < sent.size(); ++i) {
                cache.exec(mark, QVariantList{Uploaded, sent.at(i).first, Pending} + sent.at(i).second).finish();
                if (merging)
                    takeMerged(table, sent.at(i).second, keyAt, relativeAt, merged.at(i).toArray());
                tx.handOver();
            }
            tx.commit();
            m_ownChanges += changesHere() - changesBefore;
        }
        if (batch.first)
            report.deletionsSent += static_cast<int>(deletions.size());
        report.uploaded += static_cast<int>(sent.size());
    };

    // While a batch travels, the previous one is marked and the next one read, so the pass's
    // local work overlaps the network's. Answers are applied in the order of the calls.
    Batch current = read(-1, true);
    std::optional<Batch> confirmed;
    while (!current.empty()) {
        if (m_hook)
            m_hook(table.name, false);
        const std::unique_ptr<ServerClient::Pending> pending =
            m_client.start(QStringLiteral("DelInsProvider"), current.body);
        if (confirmed) {
            markDone(*confirmed);
            confirmed.reset();
        }
        const bool full = current.sent.size() == limit;
        std::optional<Batch> next;
        if (full)
            next = read(current.sent.last().first, false);
        try {
            current.answer = m_client.finish(*pending);
        } catch (const NetworkError& e) {
            if (e.kind() != NetworkError::Kind::TooLarge)
                throw;
            if (current.sent.size() > 1) {
                // Nothing was taken: the same rows go again in smaller calls.
                limit = static_cast<int>(current.sent.size() + 1) / 2;
                current = read(current.after, current.first);
                continue;
            }
            throw NetworkError(NetworkError::Kind::TooLarge, tooLargeText(table, keyAt, current.sent, e.text()));
        }
        ++report.calls;
        if (m_hook)
            m_hook(table.name, true);
        confirmed = std::move(current);
        if (!next)
            break;
        current = std::move(*next);
    }
    if (confirmed)
        markDone(*confirmed);
}

qint64 Replicator::changesHere() const
{
    return StatementCache::of(m_db).scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
}

Replicator::Writes Replicator::othersWrites() const
{
    // data_version moves with any other connection's commit, total_changes() with every row
    // this connection writes; the pass's own rows are taken off.
    QSqlQuery& q =
        StatementCache::of(m_db).exec(QStringLiteral("SELECT data_version, total_changes() FROM pragma_data_version"));
    Writes writes;
    if (q.next()) {
        writes.version = q.value(0).toLongLong();
        writes.changes = q.value(1).toLongLong() - m_ownChanges;
    }
    q.finish();
    return writes;
}

void Replicator::markUploaded(const SyncTable& table, const QStringList& columns,
                              const QList<QPair<qint64, QVariantList>>& sent,
                              const QList<QPair<qint64, QVariantList>>& tombstones, const Writes& before)
{
    StatementCache& cache = StatementCache::of(m_db);
    const QString dropTombstone = table.tombstone.isEmpty()
                                      ? QString()
                                      : QStringLiteral("DELETE FROM ") + table.tombstone +
                                            QStringLiteral(" WHERE rowid = ? AND ") + sameValues(table.tombstoneKeys);
    // Nobody else wrote to the file since the rows were read: every sent row is still as
    // sent, and its rowid alone marks it (a step's rowids are one bound value).
    const QString markByRowid = QStringLiteral("UPDATE ") + table.name +
                                QStringLiteral(" SET UP_STATE = ? WHERE UP_STATE = ? AND rowid IN "
                                               "(SELECT value FROM json_each(?))");
    // Otherwise each row is compared with its copy as sent, which a scratch table holds:
    // marked unless the row changed again while its call was on the way.
    const QString scratch = QStringLiteral("SENT_") + table.name;
    QStringList same;
    for (const QString& c : columns)
        same << QStringLiteral("S.") + c + QStringLiteral(" IS T.") + c;
    const QString markAsSent = QStringLiteral("UPDATE ") + table.name +
                               QStringLiteral(" SET UP_STATE = ? WHERE rowid IN (SELECT T.rowid FROM temp.") + scratch +
                               QStringLiteral(" AS S JOIN ") + table.name +
                               QStringLiteral(" AS T ON T.rowid = S.RID WHERE S.RID BETWEEN ? AND ? AND T.UP_STATE = ? "
                                              "AND ") +
                               same.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    // Filled outside the shop's write lock: writing it takes no lock on the shop's database.
    const auto fillScratch = [&] {
        Sql::execRaw(m_db, SqlDialect::forDriver(m_db.driverName())
                               .createScratchTable(scratch, QStringLiteral("SELECT rowid AS RID, ") +
                                                                columns.join(QStringLiteral(", ")) +
                                                                QStringLiteral(" FROM ") + table.name +
                                                                QStringLiteral(" WHERE 0")));
        Sql::execRaw(m_db, QStringLiteral("BEGIN"));
        try {
            cache.exec(QStringLiteral("DELETE FROM temp.") + scratch).finish();
            const QString fill = QStringLiteral("INSERT INTO temp.") + scratch + QStringLiteral(" (RID, ") +
                                 columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                 placeholders(static_cast<int>(columns.size()) + 1) + QLatin1Char(')');
            for (const auto& row : sent)
                cache.exec(fill, QVariantList{row.first} + row.second).finish();
            Sql::execRaw(m_db, QStringLiteral("COMMIT"));
        } catch (...) {
            Sql::execRaw(m_db, QStringLiteral("ROLLBACK"));
            throw;
        }
    };
    // The pass's own writes are kept apart from others' as they happen, so that a check
    // after a hand-over sees only what the others wrote.
    qint64 counted = changesHere();
    const auto countOwnChanges = [&] {
        const qint64 now = changesHere();
        m_ownChanges += now - counted;
        counted = now;
    };

    // In steps of a few rows, each whole: between steps the write lock goes to a till that
    // waits for it, and the marking goes on after its write.
    bool asRead = before.version >= 0;
    bool scratchFilled = false;
    bool tombstonesLeft = !tombstones.isEmpty();
    int from = 0;
    while (tombstonesLeft || from < sent.size()) {
        if (!asRead && !scratchFilled) {
            fillScratch();
            scratchFilled = true;
            countOwnChanges();
        }
        Transaction tx(m_db);
        if (asRead && !(othersWrites() == before)) {
            asRead = false;
            if (!scratchFilled)
                continue; // nothing written yet: the scratch table is filled first
        }
        for (;;) {
            if (tombstonesLeft) {
                for (const auto& t : tombstones)
                    cache.exec(dropTombstone, QVariantList{t.first} + t.second).finish();
                tombstonesLeft = false;
            } else {
                const int to = std::min(from + MarkStep, static_cast<int>(sent.size()));
                if (asRead) {
                    QJsonArray rowids;
                    for (int i = from; i < to; ++i)
                        rowids << sent.at(i).first;
                    cache
                        .exec(markByRowid, {Uploaded, Pending,
                                            QString::fromUtf8(QJsonDocument(rowids).toJson(QJsonDocument::Compact))})
                        .finish();
                } else {
                    cache.exec(markAsSent, {Uploaded, sent.at(from).first, sent.at(to - 1).first, Pending}).finish();
                }
                from = to;
            }
            if ((!tombstonesLeft && from >= sent.size()) || YieldingWriter::foregroundWaiting(m_db))
                break;
        }
        tx.commit();
        countOwnChanges();
    }
}

void Replicator::writeBase(const SyncTable& table, const QVariantList& keys, const QVariantList& amounts)
{
    QStringList columns = table.keys + table.relative;
    columns << QStringLiteral("TOKEN");
    // A new token with every new base: the server tells a call sent again after a lost
    // answer (same token) from a change made after the answer arrived.
    StatementCache::of(m_db)
        .exec(SqlDialect::forDriver(m_db.driverName()).upsert(table.baseTable(), columns, table.keys),
              keys + amounts + QVariantList{QUuid::createUuid().toString(QUuid::Id128)})
        .finish();
}

void Replicator::takeMerged(const SyncTable& table, const QVariantList& sentRow, const QList<int>& keyAt,
                            const QList<int>& relativeAt, const QJsonArray& merged)
{
    if (merged.size() != relativeAt.size())
        return;
    QVariantList keys;
    for (int k : keyAt)
        keys << sentRow.at(k);
    // What changed here while the call was on the way stays on top of the merged value.
    QStringList assigned;
    QVariantList deltas;
    QVariantList amounts;
    for (int i = 0; i < relativeAt.size(); ++i) {
        const QString& c = table.relative.at(i);
        assigned << c + QStringLiteral(" = ROUND(COALESCE(") + c + QStringLiteral(", 0) + ?, 4)");
        deltas << merged.at(i).toDouble() - sentRow.at(relativeAt.at(i)).toDouble();
        amounts << merged.at(i).toDouble();
    }
    StatementCache::of(m_db)
        .exec(QStringLiteral("UPDATE ") + table.name + QStringLiteral(" SET ") + assigned.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE ") + keyCondition(table.keys),
              deltas + keys)
        .finish();
    writeBase(table, keys, amounts);
}

void Replicator::download(const SyncTable& table, Report& report)
{
    StatementCache& cache = StatementCache::of(m_db);
    const TableDef& def = Schema::shopTable(table);
    const QString cursorSql = QStringLiteral("SELECT SEQ FROM SYNC_CURSOR WHERE SERVER_ID = ? AND TAB = ?");
    qint64 cursor = cache.scalar(cursorSql, {m_serverId, table.name}).toLongLong();
    for (;;) {
        QJsonObject body;
        body.insert(WireFields::Op, WireFields::OpDownload);
        body.insert(WireFields::Table, table.name);
        body.insert(WireFields::After, cursor);
        body.insert(WireFields::Limit, m_batch);
        const QJsonObject answer = call(QStringLiteral("SelProvider"), table.name, body, report);
        if (answer.value(WireFields::Server).toString() != m_serverId)
            throw NetworkError(NetworkError::Kind::Refused, QStringLiteral("服务器在同步过程中换了数据库"));

        // The server's columns that this shop also has; a newer server may have more.
        const QJsonArray columnNames = answer.value(WireFields::Columns).toArray();
        QStringList columns;
        QList<int> positions;
        QList<ColumnType> types;
        for (int i = 0; i < columnNames.size(); ++i) {
            const QString name = columnNames.at(i).toString();
            if (def.hasColumn(name) && name != QLatin1String("UP_STATE")) {
                columns << name;
                positions << i;
                types << def.column(name)->type;
            }
        }
        for (const QString& key : table.keys) {
            if (!columns.contains(key))
                throw NetworkError(NetworkError::Kind::Refused,
                                   QStringLiteral("服务器的 %1 缺少 %2").arg(table.name, key));
        }
        // Goods names' initials are worked out here, whatever the server holds for them.
        const bool initials = table.name == QLatin1String("SP_INFO") && columns.contains(QStringLiteral("MC"));
        if (initials && !columns.contains(GoodsInitials::column()))
            columns << GoodsInitials::column();
        QStringList assigned = columns;
        for (QString& c : assigned)
            c += QStringLiteral(" = ?");
        const QString update = QStringLiteral("UPDATE ") + table.name + QStringLiteral(" SET ") +
                               assigned.join(QStringLiteral(", ")) + QStringLiteral(", UP_STATE = ? WHERE ") +
                               keyCondition(table.keys);
        const QString insert = QStringLiteral("INSERT INTO ") + table.name + QStringLiteral(" (") +
                               columns.join(QStringLiteral(", ")) + QStringLiteral(", UP_STATE) VALUES (") +
                               placeholders(static_cast<int>(columns.size()) + 1) + QLatin1Char(')');
        const QString pendingHere = QStringLiteral("SELECT COUNT(*) FROM ") + table.name + QStringLiteral(" WHERE ") +
                                    keyCondition(table.keys) + QStringLiteral(" AND UP_STATE = ?");
        const QString deletedHere = table.tombstone.isEmpty()
                                        ? QString()
                                        : QStringLiteral("SELECT COUNT(*) FROM ") + table.tombstone +
                                              QStringLiteral(" WHERE ") + keyCondition(table.tombstoneKeys);
        // Applied without a tombstone: the deletion came from elsewhere and goes no further.
        const QString remove =
            QStringLiteral("DELETE FROM ") + table.name + QStringLiteral(" WHERE ") + keyCondition(table.keys);

        const qint64 until = answer.value(WireFields::Until).toVariant().toLongLong();
        const QString saveCursor = SqlDialect::forDriver(m_db.driverName())
                                       .upsert(QStringLiteral("SYNC_CURSOR"),
                                               {QStringLiteral("SERVER_ID"), QStringLiteral("TAB"), QStringLiteral("SEQ")},
                                               {QStringLiteral("SERVER_ID"), QStringLiteral("TAB")});
        // Nothing to apply: the new read position alone (in a transaction all the same, which
        // takes its turn after the till's writers).
        if (answer.value(WireFields::Deletions).toArray().isEmpty() &&
            answer.value(WireFields::Rows).toArray().isEmpty() && answer.value(WireFields::Moves).toArray().isEmpty()) {
            if (until == cursor)
                break;
            Transaction tx(m_db);
            cache.exec(saveCursor, {m_serverId, table.name, until}).finish();
            tx.commit();
            cursor = until;
            if (!answer.value(WireFields::More).toBool())
                break;
            continue;
        }

        // Rows and deletions applied again after a cut come out the same, so the till may
        // write between them; the stock moves and the read position go last, together.
        SteppedTransaction tx(m_db);
        for (const QJsonValue& d : answer.value(WireFields::Deletions).toArray()) {
            const QJsonArray keyJson = d.toArray();
            QVariantList keys;
            for (int i = 0; i < table.keys.size(); ++i) {
                bool ok = false;
                keys << WireValues::fromJson(keyJson.at(i), def.column(table.keys.at(i))->type, &ok);
                if (!ok)
                    throw NetworkError(NetworkError::Kind::Refused, QStringLiteral("服务器的删除记录无法识别"));
            }
            QSqlQuery& q = cache.exec(remove, keys);
            report.deletionsApplied += q.numRowsAffected();
            q.finish();
            tx.handOver();
        }
        for (const QJsonValue& r : answer.value(WireFields::Rows).toArray()) {
            const QJsonArray json = r.toArray();
            QVariantList values;
            for (int i = 0; i < positions.size(); ++i) {
                bool ok = false;
                values << WireValues::fromJson(json.at(positions.at(i)), types.at(i), &ok);
                if (!ok)
                    throw NetworkError(NetworkError::Kind::Refused,
                                       QStringLiteral("服务器的 %1.%2 值类型不对").arg(table.name, columns.at(i)));
            }
            if (initials) {
                values.resize(columns.size());
                GoodsInitials::complete(columns, values);
            }
            QVariantList keys;
            for (const QString& key : table.keys)
                keys << values.at(static_cast<int>(columns.indexOf(key)));
            // A change or deletion made here since the upload is newer; it goes up at the next
            // pass.
            if (cache.scalar(pendingHere, keys + QVariantList{Pending}).toInt() > 0)
                continue;
            if (!deletedHere.isEmpty() && cache.scalar(deletedHere, keys).toInt() > 0)
                continue;
            QSqlQuery& q = cache.exec(update, values + QVariantList{Uploaded} + keys);
            const int changed = q.numRowsAffected();
            q.finish();
            if (changed == 0)
                cache.exec(insert, values + QVariantList{Uploaded}).finish();
            if (!table.relative.isEmpty()) {
                QVariantList amounts;
                for (const QString& c : table.relative) {
                    const int at = static_cast<int>(columns.indexOf(c));
                    amounts << (at < 0 ? QVariant(0.0) : QVariant(values.at(at).toDouble()));
                }
                writeBase(table, keys, amounts);
            }
            ++report.downloaded;
            tx.handOver();
        }
        // Stock taken from this branch by a transfer: applied to the stock as it is now.
        const StockLedger ledger(m_db);
        for (const QJsonValue& m : answer.value(WireFields::Moves).toArray()) {
            const QJsonArray move = m.toArray();
            ledger.receive(move.at(0).toString(), QVariant(), move.at(1).toDouble());
            ++report.moves;
        }
        cursor = until;
        cache.exec(saveCursor, {m_serverId, table.name, cursor}).finish();
        tx.commit();
        if (!answer.value(WireFields::More).toBool())
            break;
    }
}
