/*
 * Builds the SQL that keeps HY_INFO_SUM's single row in step with HY_INFO. addToSums writes an
 * upsert on ID 1 that adds a card-count change and per-column amounts. Inserts feed it +1 with
 * NEW's shares, deletes feed it -1 with OLD's negated shares, and updates feed it 0 with NEW minus
 * OLD. install chooses SQLite triggers or a PostgreSQL trigger function by driver, then seeds the
 * row from the existing cards. read converts the row back from millionths.
 */
#include "data/CardSums.h"

#include "data/Sql.h"
#include "data/SqlDialect.h"

#include <QSqlQuery>

namespace {

const QString sumTable = QStringLiteral("HY_INFO_SUM");
const QStringList summed = {QStringLiteral("KNJE"), QStringLiteral("LJXF"), QStringLiteral("JF")};

ColumnDef whole(const char* name)
{
    return ColumnDef{QString::fromLatin1(name), ColumnType::Integer, QStringLiteral("0")};
}

// Adds the changes to the one row, making it at the first card. Used alike by SQLite's
// triggers and PostgreSQL's trigger function.
QString addToSums(const QString& cards, const QStringList& amounts)
{
    // excluded.X is the value the conflicting INSERT proposed, so an existing row gets its stored
    // figure plus the change; with no row yet, the INSERT itself creates ID 1 holding just the
    // change.
    QStringList assigned{QStringLiteral("CARDS = ") + sumTable + QStringLiteral(".CARDS + excluded.CARDS")};
    for (const QString& c : summed)
        assigned << c + QStringLiteral(" = ") + sumTable + QLatin1Char('.') + c + QStringLiteral(" + excluded.") + c;
    return QStringLiteral("INSERT INTO ") + sumTable + QStringLiteral(" (ID, CARDS, ") +
           summed.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (1, ") + cards + QStringLiteral(", ") +
           amounts.join(QStringLiteral(", ")) + QStringLiteral(") ON CONFLICT (ID) DO UPDATE SET ") +
           assigned.join(QStringLiteral(", "));
}

// With sign "-" each term is negated, so deleting a card whose KNJE is 12.5 adds -12500000 to the
// KNJE sum.
QStringList shares(const QString& row, const QString& sign = QString())
{
    QStringList out;
    for (const QString& c : summed)
        out << sign + CardSums::millionths(row + QLatin1Char('.') + c);
    return out;
}

// Each value's difference in millionths: an update of KNJE from 10.5 to 8.25 adds 8250000 -
// 10500000 = -2250000, while CARDS gets 0.
QStringList changes()
{
    QStringList out;
    for (const QString& c : summed)
        out << CardSums::millionths(QStringLiteral("NEW.") + c) + QStringLiteral(" - ") +
                   CardSums::millionths(QStringLiteral("OLD.") + c);
    return out;
}

// Only updates that name these columns fire the triggers, so writes to other card columns leave
// the sums alone.
const QString updatedColumns = QStringLiteral("UPDATE OF KNJE, LJXF, JF ON HY_INFO");

void createSqliteTriggers(const QSqlDatabase& db)
{
    Sql::execRaw(db, QStringLiteral("CREATE TRIGGER HY_INFO_SUM_INSERT AFTER INSERT ON HY_INFO BEGIN ") +
                         addToSums(QStringLiteral("1"), shares(QStringLiteral("NEW"))) + QStringLiteral("; END"));
    Sql::execRaw(db, QStringLiteral("CREATE TRIGGER HY_INFO_SUM_DELETE AFTER DELETE ON HY_INFO BEGIN ") +
                         addToSums(QStringLiteral("-1"), shares(QStringLiteral("OLD"), QStringLiteral("-"))) +
                         QStringLiteral("; END"));
    Sql::execRaw(db, QStringLiteral("CREATE TRIGGER HY_INFO_SUM_UPDATE AFTER ") + updatedColumns +
                         QStringLiteral(" BEGIN ") + addToSums(QStringLiteral("0"), changes()) +
                         QStringLiteral("; END"));
}

void createPostgresTrigger(const QSqlDatabase& db)
{
    // One row-level function branches on TG_OP; an AFTER trigger's return value is ignored, hence
    // RETURN NULL.
    Sql::execRaw(db, QStringLiteral("CREATE OR REPLACE FUNCTION HY_INFO_SUM_KEEP() RETURNS trigger AS $$ BEGIN "
                                    "IF TG_OP = 'INSERT' THEN ") +
                         addToSums(QStringLiteral("1"), shares(QStringLiteral("NEW"))) +
                         QStringLiteral("; ELSIF TG_OP = 'DELETE' THEN ") +
                         addToSums(QStringLiteral("-1"), shares(QStringLiteral("OLD"), QStringLiteral("-"))) +
                         QStringLiteral("; ELSE ") + addToSums(QStringLiteral("0"), changes()) +
                         QStringLiteral("; END IF; RETURN NULL; END $$ LANGUAGE plpgsql"));
    Sql::execRaw(db, QStringLiteral("CREATE TRIGGER HY_INFO_SUM_KEEP AFTER INSERT OR DELETE OR ") + updatedColumns +
                         QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION HY_INFO_SUM_KEEP()"));
}

} // namespace

namespace CardSums {

TableDef table()
{
    return TableDef{sumTable,
                    {ColumnDef{QStringLiteral("ID"), ColumnType::Integer, QString(), true}, whole("CARDS"),
                     whole("KNJE"), whole("LJXF"), whole("JF")},
                    {IndexDef{{QStringLiteral("ID")}, true}}};
}

// COALESCE counts a NULL amount as 0, and ROUND before the cast turns a product that floating
// point holds just below a whole number into that whole number instead of truncating it.
QString millionths(const QString& column)
{
    return QStringLiteral("CAST(ROUND(COALESCE(") + column + QStringLiteral(", 0) * 1000000) AS BIGINT)");
}

// The inverse of millionths: 12345678 reads back as 12.345678.
double fromMillionths(qint64 millionths)
{
    return static_cast<double>(millionths) / 1e6;
}

void install(const QSqlDatabase& db)
{
    // Any driver not recognised as PostgreSQL gets the SQLite trigger syntax.
    if (SqlDialect::forDriver(db.driverName()).engine() == SqlDialect::Engine::PostgreSQL)
        createPostgresTrigger(db);
    else
        createSqliteTriggers(db);
    // The cards already there; no row while there are none, as after the first card.
    QStringList sums;
    for (const QString& c : summed)
        sums << QStringLiteral("COALESCE(SUM(") + millionths(c) + QStringLiteral("), 0) AS ") + c;
    // Over an empty HY_INFO the count is 0 and the WHERE writes no row, matching a table no card
    // has touched; otherwise the row is written with ID 1, as the triggers expect.
    Sql::exec(db, QStringLiteral("INSERT INTO ") + sumTable + QStringLiteral(" (ID, CARDS, ") +
                      summed.join(QStringLiteral(", ")) + QStringLiteral(") SELECT 1, N, ") +
                      summed.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT COUNT(*) AS N, ") +
                      sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM HY_INFO) T WHERE N > 0"));
}

Figures read(const QSqlDatabase& db)
{
    // Reads only row 1; without that row the returned figures stay all zeros.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT CARDS, KNJE, LJXF, JF FROM ") + sumTable +
                                    QStringLiteral(" WHERE ID = 1"));
    Figures figures;
    if (q.next()) {
        figures.cards = q.value(0).toLongLong();
        figures.balance = fromMillionths(q.value(1).toLongLong());
        figures.spent = fromMillionths(q.value(2).toLongLong());
        figures.points = fromMillionths(q.value(3).toLongLong());
    }
    return figures;
}

} // namespace CardSums
