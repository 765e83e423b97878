/*
 * Hands out numbers kept in OBJ_ID. takePlain returns a class's stored counter and advances it;
 * takeDaily builds a prefixed, dated number whose counter restarts each new day. Each read and its
 * update share one Transaction that is committed only after the update. The overloads without a
 * database use Sql::db().
 */
#include "data/Sequences.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/Sql.h"
#include "data/Transaction.h"

namespace Sequences {

QVariant takePlain(int classId, const QSqlDatabase& db)
{
    Transaction tx(db);
    const QVariant next =
        Sql::scalar(db, QStringLiteral("SELECT NEXT_OBJ_ID FROM OBJ_ID WHERE CLASS_ID = ?"), {classId});
    // Returns before commit, with nothing written.
    if (next.isNull())
        return QVariant(); // no row: nothing to advance
    Sql::exec(db, QStringLiteral("UPDATE OBJ_ID SET NEXT_OBJ_ID = NEXT_OBJ_ID + 1 WHERE CLASS_ID = ?"), {classId});
    tx.commit();
    return next.toLongLong();
}

QVariant takePlain(int classId)
{
    return takePlain(classId, Sql::db());
}

QVariant takeDaily(int classId, const QString& prefix, const QSqlDatabase& db)
{
    Transaction tx(db);
    QSqlQuery row =
        Sql::exec(db, QStringLiteral("SELECT NEXT_OBJ_ID, ID_CHANGE_FLAG FROM OBJ_ID WHERE CLASS_ID = ?"), {classId});
    if (!row.next())
        return QVariant();
    const qlonglong stored = row.value(0).toLongLong();
    const QVariant flag = row.value(1);
    // Ends the read before the updates run on the same connection.
    row.finish();

    const QString today = TextFormat::dateText(Clock::today());
    qlonglong number = 1;
    // A null flag or today's date continues the count: stored 5 returns 5 and stores 6, with today
    // as the flag.
    if (flag.isNull() || flag.toString() == today) {
        number = stored;
        Sql::exec(db, QStringLiteral("UPDATE OBJ_ID SET NEXT_OBJ_ID = NEXT_OBJ_ID + 1, ID_CHANGE_FLAG = ? "
                                     "WHERE CLASS_ID = ?"),
                  {today, classId});
    } else {
        // Another day (also an earlier one, when the clock was set back): start again at 1.
        Sql::exec(db, QStringLiteral("UPDATE OBJ_ID SET NEXT_OBJ_ID = 2, ID_CHANGE_FLAG = ? WHERE CLASS_ID = ?"),
                  {today, classId});
    }
    // In the new-day case number stays 1, so the next take returns 2.
    tx.commit();
    return prefix + today + QLatin1Char('-') + QString::number(number);
}

QVariant takeDaily(int classId, const QString& prefix)
{
    return takeDaily(classId, prefix, Sql::db());
}

} // namespace Sequences
