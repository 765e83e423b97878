/*
 * Brings goods from other branches into this shop through the server. search asks the goods
 * provider for stock matching a goods number and a minimum quantity and types each value by the
 * SP_INFO schema. stage copies chosen rows into the SP_INFO_LS staging table with a capped
 * quantity. A staged row's DHID is null while the row is unsent and holds a transfer id once it is
 * sent. save first settles any sent transfer, then stamps every unsent row with one new id and
 * settles it. Settling calls the server, then adds any goods record missing here, receives each
 * quantity into stock through StockLedger and deletes the sent rows, all in one transaction.
 */
#include "network/GoodsTransfer.h"

#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/GoodsInitials.h"
#include "data/SchemaDef.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "goods/StockLedger.h"
#include "replication/SqlText.h"
#include "replication/WireFields.h"
#include "replication/WireValues.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <cmath>

namespace {

// The staging table used by stage; the other statements name SP_INFO_LS directly.
const QString Staging = QStringLiteral("SP_INFO_LS");

using SqlText::placeholders;

} // namespace

QList<QVariantMap> GoodsTransfer::search(const ServerClient& client, const QString& goodsNo, const QString& minStock,
                                         bool* more)
{
    bool ok = false;
    const double minimum = minStock.trimmed().toDouble(&ok);
    // A blank, non-numeric or infinite minimum is refused before any call is made; "abc" and "inf"
    // both fail here.
    if (!ok || !std::isfinite(minimum))
        throw UserError(QStringLiteral("商品数量必须是数字"));
    QJsonObject body;
    body.insert(WireFields::GoodsNo, goodsNo.trimmed());
    body.insert(WireFields::MinStock, minimum);
    const QJsonObject answer = client.call(QStringLiteral("GoodsDHProvider"), body);
    // more is optional and is set from the answer's more flag.
    if (more)
        *more = answer.value(WireFields::More).toBool();
    const QJsonArray columns = answer.value(WireFields::Columns).toArray();
    const TableDef* goods = Schema::findTable(QStringLiteral("SP_INFO"));
    QList<QVariantMap> rows;
    for (const QJsonValue& r : answer.value(WireFields::Rows).toArray()) {
        const QJsonArray values = r.toArray();
        QVariantMap row;
        // Values pair with column names by position, and any extra on either side is dropped.
        for (int i = 0; i < columns.size() && i < values.size(); ++i) {
            const QString name = columns.at(i).toString();
            const ColumnDef* column = goods->column(name);
            bool fits = false;
            // A column missing from SP_INFO is read as text.
            row.insert(name, WireValues::fromJson(values.at(i), column ? column->type : ColumnType::Text, &fits));
        }
        rows << row;
    }
    return rows;
}

double GoodsTransfer::stagedQuantity(double sourceStock, double asked)
{
    // Takes the smaller of the two: asking for 5 with 3 in stock stages 3, and asking for 2 stages
    // 2.
    return sourceStock < asked ? sourceStock : asked;
}

int GoodsTransfer::stage(const QList<QVariantMap>& sources, double quantity)
{
    const int own = ChangeMarks::ownBranch(m_db);
    const TableDef* staging = Schema::findTable(Staging);
    int staged = 0;
    // All rows stage together or none do, since the commit comes only after the loop.
    Transaction tx(m_db);
    for (const QVariantMap& source : sources) {
        // Rows of this shop's own branch are skipped, and so are sources with no stock left (take
        // of 0 or less).
        if (source.value(QStringLiteral("QYBH")).toInt() == own)
            continue;
        const double take = stagedQuantity(source.value(QStringLiteral("KC")).toDouble(), quantity);
        if (take <= 0)
            continue;
        QStringList columns;
        QVariantList values;
        for (const ColumnDef& c : staging->columns) {
            // KC holds the staged quantity, not the source's stock. UP_STATE is never copied, and
            // any staging column absent from the source is left out.
            if (c.name == QLatin1String("KC")) {
                columns << c.name;
                values << take;
            } else if (source.contains(c.name) && c.name != QLatin1String("UP_STATE")) {
                columns << c.name;
                values << source.value(c.name);
            }
        }
        Sql::exec(m_db,
                  QStringLiteral("INSERT INTO ") + Staging + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + placeholders(static_cast<int>(columns.size())) + QLatin1Char(')'),
                  values);
        // The count returned covers inserted rows only, not skipped ones.
        ++staged;
    }
    tx.commit();
    return staged;
}

void GoodsTransfer::unstage(const QList<qint64>& rowIds)
{
    // Rows already sent stay until the server's answer is applied (see save).
    Transaction tx(m_db);
    for (qint64 id : rowIds)
        Sql::exec(m_db, QStringLiteral("DELETE FROM SP_INFO_LS WHERE rowid = ? AND DHID IS NULL"), {id});
    tx.commit();
}

void GoodsTransfer::unstageAll()
{
    // Sent rows stay, as in unstage.
    Sql::exec(m_db, QStringLiteral("DELETE FROM SP_INFO_LS WHERE DHID IS NULL"));
}

QList<GoodsTransfer::Staged> GoodsTransfer::staged() const
{
    // A condition that is always true lets stagedRows list every row, sent or not.
    return stagedRows(QStringLiteral("1 = 1"), {});
}

QList<GoodsTransfer::Staged> GoodsTransfer::stagedRows(const QString& condition, const QVariantList& binds) const
{
    QList<Staged> rows;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT rowid, QYBH, BH, MC, KC, DHID FROM SP_INFO_LS WHERE ") + condition +
                                QStringLiteral(" ORDER BY rowid"),
                            binds);
    while (q.next())
        rows << Staged{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toDouble(), !q.value(5).isNull()};
    return rows;
}

bool GoodsTransfer::hasPending() const
{
    return !pendingId().isEmpty();
}

QString GoodsTransfer::pendingId() const
{
    // With no sent rows, MIN gives NULL, which reads as an empty string. Any sent rows share one
    // id, because save settles a pending id before it stamps a new one.
    return Sql::scalar(m_db, QStringLiteral("SELECT MIN(DHID) FROM SP_INFO_LS WHERE DHID IS NOT NULL")).toString();
}

void GoodsTransfer::save(const ServerClient& client)
{
    // A transfer sent before whose answer never came (lost, or the program ended) goes
    // first, under its own id: the server applies it once, and here it is settled once.
    const bool settled = settlePending(client);
    const QList<Staged> rows = stagedRows(QStringLiteral("DHID IS NULL"), {});
    // With nothing new to send, settling an earlier transfer counts as success; otherwise the call
    // is an error.
    if (rows.isEmpty()) {
        if (settled)
            return;
        throw UserError(QStringLiteral("没有要调货的商品"));
    }
    const int own = ChangeMarks::ownBranch(m_db);
    for (const Staged& row : rows) {
        if (row.branch == own)
            throw UserError(QStringLiteral("商品 %1 是本店的，不能从本店调货").arg(row.goodsNo));
        // Quantities must be positive whole numbers: 2.5 and 0 are both refused, and nothing is
        // stamped.
        if (row.quantity <= 0 || row.quantity != std::floor(row.quantity))
            throw UserError(QStringLiteral("商品 %1 的调货数量必须是正整数").arg(row.goodsNo));
    }
    // The id is written with the rows before anything is sent.
    Sql::exec(m_db, QStringLiteral("UPDATE SP_INFO_LS SET DHID = ? WHERE DHID IS NULL"),
              {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    // The rows settle under the id just written, since pendingId reads it back.
    settlePending(client);
}

bool GoodsTransfer::settlePending(const ServerClient& client)
{
    const QString id = pendingId();
    // No sent rows: nothing to settle.
    if (id.isEmpty())
        return false;
    const QList<Staged> rows = stagedRows(QStringLiteral("DHID = ?"), {id});
    QJsonArray lines;
    for (const Staged& row : rows)
        lines << QJsonObject{{QStringLiteral("QYBH"), row.branch},
                             {QStringLiteral("BH"), row.goodsNo},
                             {QStringLiteral("SL"), row.quantity}};
    try {
        client.call(QStringLiteral("UPGoodsProvider"),
                    QJsonObject{{WireFields::TransferId, id}, {WireFields::Lines, lines}});
    } catch (const NetworkError& e) {
        // A failure other than a refusal keeps the id, so the next save resends the same transfer.
        if (e.kind() != NetworkError::Kind::Refused)
            throw;
        // Refused as a whole: nothing moved anywhere; the rows are staged as before.
        Sql::exec(m_db, QStringLiteral("UPDATE SP_INFO_LS SET DHID = NULL WHERE DHID = ?"), {id});
        throw UserError(e.text());
    }
    // Applied now or before (an answer lost): the goods arrive here once, and the sent rows
    // leave the list, together.
    const int own = ChangeMarks::ownBranch(m_db);
    const TableDef* goods = Schema::findTable(QStringLiteral("SP_INFO"));
    Transaction tx(m_db);
    const StockLedger ledger(m_db);
    for (const Staged& row : rows) {
        // The goods count as here when this branch already has a record with the same goods
        // number.
        const bool here = Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM SP_INFO WHERE BH = ? AND QYBH = ?"),
                                      {row.goodsNo, own})
                              .toInt() > 0;
        if (!here) {
            // New here: the source's goods data under this shop's branch, without stock; the
            // quantity comes through the ledger like any other receipt.
            QStringList columns;
            QSqlQuery source =
                Sql::exec(m_db, QStringLiteral("SELECT * FROM SP_INFO_LS WHERE rowid = ?"), {row.rowId});
            source.next();
            QVariantList values;
            for (const ColumnDef& c : goods->columns) {
                // UP_STATE, QYBH and YSC are not copied, and neither is any column the staging row
                // lacks. The new record takes this shop's branch through GoodsInitials or
                // ChangeMarks, not from the source.
                if (c.name == QLatin1String("UP_STATE") || c.name == QLatin1String("QYBH") ||
                    c.name == QLatin1String("YSC") || source.record().indexOf(c.name) < 0)
                    continue;
                columns << c.name;
                // Stock starts at 0 so that the ledger receipt below is the only thing that adds
                // the quantity.
                values << (c.name == QLatin1String("KC") ? QVariant(0) : source.value(c.name));
            }
            GoodsInitials::complete(columns, values);
            ChangeMarks::insert(m_db, QStringLiteral("SP_INFO"), columns, values);
        }
        // Each staged row is received once, so two rows for the same goods add both quantities.
        ledger.receive(row.goodsNo, QVariant(), row.quantity);
    }
    // The sent rows are deleted in the same transaction as the receipts, so a failure before the
    // commit leaves them staged for the next settle.
    Sql::exec(m_db, QStringLiteral("DELETE FROM SP_INFO_LS WHERE DHID = ?"), {id});
    tx.commit();
    return true;
}
