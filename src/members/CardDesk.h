#pragma once

#include "members/CardLedger.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// The fee and commission settings of one card type (KFKTC_TAB).
struct CardFee
{
    double fee = 0;         // KF
    QString issueMode;      // SKTCFS
    double issueRate = 0;   // SKTC
    QString depositMode;    // CZTCFS
    double depositRate = 0; // CZTC
};

// The staff commission typed at an issue or a deposit: written when the staff member is
// found by name, else nothing is written.
struct Commission
{
    QString staffName;
    QString mode;
    double amount = 0;
};

// A range of cards issued at once.
struct CardBatch
{
    QString prefix;
    qint64 from = 0;
    qint64 to = 0;
    double amount = 0;
    double discount = 100;
    QString type;
    QString password;
    QString company; // CKR
    bool limited = false;
    QDate periodEnd;
    int uses = 0; // XFCS
    QString level;
    QString remark;
};

// The operations of the membership desk on one card or one batch. Each is one transaction:
// it happens whole or not at all. Balance and points change relative to the stored values
// through the card ledger, and every row written is marked for upload. Refusals are
// CardError with the text to show; database failures are DbError.
class CardDesk
{
public:
    explicit CardDesk(const QSqlDatabase& db);

    // Reference lists of the windows.
    std::optional<CardFee> fee(const QString& type) const;
    QStringList staffNames() const;
    QStringList levelNames() const;
    std::optional<double> levelDiscount(const QString& level) const;

    // "按比例提成" at issue: rate percent of the amount, decimals kept.
    static double issueCommission(double rate, double amount) { return rate * amount / 100; }
    // At a deposit the commission is a whole number; an exact half goes to the even one.
    static double depositCommission(double rate, double amount);

    // Issues one card with its "购卡存款" history row and, when the staff member is found,
    // its commission row.
    void issue(const MemberCard& card, const Commission& commission, const QString& operatorName) const;

    static qint64 batchSize(qint64 from, qint64 to) { return to < from ? 0 : to - from + 1; }
    static QStringList batchNumbers(const QString& prefix, qint64 from, qint64 to);
    // Issues every card of the range or, when one number is taken, none. Returns the count.
    // Every card gets its own "购卡存款" row, as a single issue does.
    int issueBatch(const CardBatch& batch, const QString& operatorName) const;

    std::optional<MemberCard> load(const QString& cardNo) const;
    // Saves what the edit window changes; an empty password keeps the stored one.
    void edit(const MemberCard& card) const;
    // Sets a new password when the old one is right; an empty new one means none.
    void changePassword(const QString& cardNo, const QString& oldPassword, const QString& newPassword) const;

    // Returns the new balance. Writes a "存款记录" row and the commission row.
    double deposit(const QString& cardNo, double amount, const Commission& commission,
                   const QString& operatorName) const;
    void disable(const QString& cardNo, const QString& reason) const;
    // Sets a disabled card back to "正常" with a history row.
    void reinstate(const QString& cardNo, const QString& operatorName) const;
    // Moves all money and points stored on the card to another existing card, with a
    // "过户" history row on each.
    void transfer(const QString& cardNo, const QString& toCardNo, const QString& operatorName) const;
    double cashReward(const QString& cardNo, double amount, const QString& operatorName) const;
    // delta > 0 awards, < 0 deducts; the result may be negative. Returns the new points.
    double changePoints(const QString& cardNo, double delta, const QString& reason, const QString& operatorName) const;
    // Deletes the card and leaves its tombstone, with a "退卡" history row for the balance paid
    // back; its history and commissions stay but belong to this issue only. shownBalance is
    // what the person agreed to pay back: a different stored balance is refused.
    void refund(const QString& cardNo, double shownBalance, const QString& operatorName) const;

private:
    void writeIssueDeposit(const QString& cardNo, double amount, const QString& operatorName) const;
    void writeCommission(const QString& cardNo, const QString& kind, const Commission& commission, double amount,
                         const QString& operatorName) const;
    MemberCard existing(const QString& cardNo) const;
    // Puts money on a card and writes its history row, inside the caller's transaction.
    double addMoney(const QString& cardNo, double amount, const QString& kind, const QString& note,
                    const QString& operatorName) const;

    QSqlDatabase m_db;
    CardLedger m_ledger;
};

// Reads a whole number a person typed into a field named caption; refuses anything else.
double wholeAmount(const QString& text, const QString& caption);
// Reads any number a person typed; refuses anything else.
double typedNumber(const QString& text, const QString& caption);
