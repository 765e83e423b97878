#pragma once

#include "common/UserError.h"
#include "members/MemberCard.h"

#include <QSqlDatabase>
#include <optional>

// A card operation refused for a reason the person at the window must read.
class CardError : public UserError
{
public:
    using UserError::UserError;
};

// Every change of a card's balance, spending and points, and every card-history row, goes
// through here: the till's settlement and the member desk's operations alike. Amounts
// change relative to what is stored (KNJE = KNJE + amount), so a sale and a deposit on the
// same card at the same time both count. Every row touched is marked for upload. Runs
// inside the caller's transaction; history times come from the clock.
class CardLedger
{
public:
    explicit CardLedger(const QSqlDatabase& db) : m_db(db) {}

    std::optional<MemberCard> read(const QString& cardNo) const;
    bool exists(const QString& cardNo) const;
    // The card read now, refused (CardError naming the reason) when it is gone, not "正常",
    // or a period card past its last day: what a sale, a return or a restored basket checks.
    MemberCard usable(const QString& cardNo) const;
    static void checkUsable(const MemberCard& card);
    // The balance stored now (0 without a stored value); nothing when it is not a usable number.
    std::optional<double> storedBalance(const QString& cardNo) const;
    // The stored password hash, for verifying only; it never goes into a MemberCard.
    QVariant storedPassword(const QString& cardNo) const;

    // Accumulated spending and points rise (a return: fall) and the last spending time is set
    // (null: the clock's now).
    void creditSpending(const QString& cardNo, double amount, double points, const QDateTime& when = {}) const;

    // The stored balance changes by delta; returns the new balance. Throws CardError when
    // there is no such card, or when a negative delta would take the balance below 0.
    double changeBalance(const QString& cardNo, double delta) const;

    // The stored points change by delta; returns the new points. Throws CardError when
    // there is no such card.
    double changePoints(const QString& cardNo, double delta) const;

    // Writes the history row with this shop's branch.
    void writeHistory(const CardHistoryRow& row) const;

private:
    QSqlDatabase m_db;
};

// Points for an amount under parameter 13 (VALUE1 "是" switches points on; VALUE2 yuan earn
// VALUE3 points). Anything else, or a rule that is not a usable number, earns nothing;
// so does a result that is not a finite number.
double pointsForAmount(double amount, const QSqlDatabase& db);
