#pragma once

#include "queries/QueryCriteria.h"
#include "queries/QueryResult.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// What a shift took in and paid out, from plain sums over its rows: the receipts and returns
// (SYJL_TAB), the card deposits and refunds (HYXFJL_TAB) and the drawer openings without a
// sale (the operation log), from its start.
struct ShiftFigures
{
    int sales = 0;
    double salesAmount = 0;
    int returns = 0;
    double returnsAmount = 0;
    // Each way of payment, what sales took less what returns gave back. Cash is what stayed
    // in the drawer: change handed out comes off it.
    double cash = 0;
    double voucher = 0;
    double bankCard = 0;
    double memberCard = 0;
    double waived = 0;
    double deposits = 0; // taken in cash onto member cards
    double refunds = 0;  // paid out in cash for cards taken back
    int drawerOpenings = 0;
    double startFloat = 0;

    double expectedCash() const { return startFloat + cash + deposits - refunds; }
};

// One shift at one till (JB_TAB): from a login to the handover, or to the end of the program.
struct Shift
{
    QString number; // BH
    int branch = 0;
    QString till;
    QString operatorName;
    QDateTime start;
    QDateTime end; // invalid while it runs
    ShiftFigures figures;
    std::optional<double> counted; // the cash counted at the handover
    double floatLeft = 0;          // left in the drawer for the next shift

    bool isRunning() const { return !end.isValid(); }
    double difference() const { return counted ? *counted - figures.expectedCash() : 0.0; }
};

// The shifts of this till: started at login, closed at the handover with the cash counted,
// their figures kept with them once closed.
class ShiftBook
{
public:
    explicit ShiftBook(const QSqlDatabase& db);

    // The shift running at this till, with its figures up to now. Throws DbError.
    std::optional<Shift> running() const;
    // The operator starts work: the running shift goes on when it is theirs; someone else's
    // is ended without a count and a new one starts, with the float the last shift left.
    Shift begin(const QString& operatorName) const;
    // The handover: the running shift is closed with the cash counted (none: not counted)
    // and the float left for the next one, its figures stored and the handover logged, in
    // one transaction. Throws UserError when no shift runs, DbError.
    Shift close(std::optional<double> counted, double floatLeft) const;
    // The program ends without a handover: the running shift closes uncounted, its float
    // left as it was. Nothing when none runs.
    void endUncounted() const;

    ShiftFigures figuresSince(const QDateTime& start, double startFloat) const;

    // Shifts that started in the range, by an operator (empty: all), newest first; columns BH,
    // SYJ, CZY, KSSJ, JSSJ and the stored figures. Throws DbError.
    QueryResult list(const DateRange& range, const QString& operatorName) const;
    std::optional<Shift> find(const QString& number, int branch) const;

private:
    Shift store(const Shift& shift) const;
    std::optional<Shift> read(const QString& where, const QVariantList& binds) const;

    QSqlDatabase m_db;
};

namespace ShiftReport {

// The report as lines of text, for the screen and the receipt printer.
QStringList lines(const Shift& shift);
// The lines as the receipt printer takes them: GBK text, CRLF lines, a few blank lines to tear off.
QByteArray printerBytes(const Shift& shift);

} // namespace ShiftReport
