/*
 * Writes log rows into CZRZ_TAB on the caller's connection, stamped with the clock's time and this
 * computer's host name. It also wraps an action's writes, or a purge, together with its log row in
 * one transaction.
 */
#include "data/OperationLog.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "common/TextFormat.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSysInfo>

namespace OperationLog {

QString tillName()
{
    return QSysInfo::machineHostName();
}

void record(const QSqlDatabase& db, const Entry& entry)
{
    record(db, entry, Session::instance().operatorName());
}

void record(const QSqlDatabase& db, const Entry& entry, const QString& operatorName)
{
    // Empty, never null: the log window looks for text across the columns.
    const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    Sql::exec(db,
              QStringLiteral("INSERT INTO CZRZ_TAB (SJ, CZY, SYJ, CZ, DJH, SPBH, YZ, XZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {TextFormat::isoDateTime(Clock::now()), text(operatorName), text(tillName()), text(entry.action),
               text(entry.receiptNo), text(entry.goodsNo), text(entry.before), text(entry.after)});
}

void drawerOpened(const QSqlDatabase& db, const QString& why)
{
    record(db, {drawerWithoutSale(), {}, {}, {}, why});
}

void logged(const QSqlDatabase& db, const Entry& entry, const std::function<void()>& writes)
{
    Transaction tx(db);
    // The log row first: when it cannot be written, the action has not touched anything yet.
    record(db, entry);
    writes();
    tx.commit();
}

int purgeBefore(const QSqlDatabase& db, const QDate& day)
{
    Transaction tx(db);
    // SJ is compared as text, and an ISO time on the day itself sorts after the bare day, so only
    // rows of earlier days go.
    const int removed =
        Sql::exec(db, QStringLiteral("DELETE FROM CZRZ_TAB WHERE SJ < ?"), {TextFormat::isoDate(day)}).numRowsAffected();
    // Written after the delete and inside its transaction, so the purge's own row survives; the
    // day and count go in the before column.
    record(db, {purge(), {}, {}, QStringLiteral("%1 之前 %2 条").arg(TextFormat::dateText(day)).arg(removed), {}});
    tx.commit();
    return removed;
}

} // namespace OperationLog
