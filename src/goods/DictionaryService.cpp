/*
 * Reads staff commission rows and branch lists for the dictionary windows, and writes this copy's
 * branch. Branches travel as "number=name" text: branchItems and currentBranchItem build it from
 * BH/MC or QYBH/MC, and applyBranch parses it back, then rewrites DNSZ_TAB and the parameter table
 * object inside one transaction.
 */
#include "goods/DictionaryService.h"

#include "data/BaseInfoDMUnit.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "data/Transaction.h"

namespace DictionaryService {

QStringList commissionCaptions()
{
    return {QStringLiteral("卡号"),     QStringLiteral("类型"), QStringLiteral("提成方式"), QStringLiteral("工号"),
            QStringLiteral("存款金额"), QStringLiteral("提成"), QStringLiteral("提成时间"), QStringLiteral("收银员")};
}

QVector<QVariantList> commissions(const QSqlDatabase& db, const QString& staffNumber)
{
    QVector<QVariantList> rows;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT KH, LX, TIFS, GH, CKJE, TC, TISJ, SYY FROM SKTC_TAB WHERE GH = ? "
                                           "ORDER BY rowid"),
                            {staffNumber});
    while (q.next()) {
        QVariantList row;
        // The eight columns follow commissionCaptions' order; 存款金额 and 提成 (columns 4 and 5) become
        // doubles, so a null amount reads as 0.
        for (int c = 0; c < 8; ++c) {
            QVariant v = q.value(c);
            if (c == 4 || c == 5)
                v = v.toDouble();
            row << v;
        }
        rows << row;
    }
    return rows;
}

QStringList branchItems(const QSqlDatabase& db)
{
    QStringList items;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT BH, MC FROM QY_TAB ORDER BY rowid"));
    while (q.next())
        items << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return items;
}

QString currentBranchItem(const QSqlDatabase& db)
{
    // Only the first row by rowid is read, so extra rows in DNSZ_TAB are ignored here.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT QYBH, MC FROM DNSZ_TAB ORDER BY rowid LIMIT 1"));
    if (!q.next())
        return QString();
    return q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
}

bool applyBranch(TBaseInfoDM* dm, const QString& item)
{
    // Splits at the first '=', so a name may itself hold '='; " 3=Main" gives number 3 (after
    // trimming) and name "Main", while "x=Main" or "Main" give false before anything is written.
    const int at = item.indexOf(QLatin1Char('='));
    if (at < 0)
        return false;
    bool ok = false;
    const int number = item.left(at).trimmed().toInt(&ok);
    if (!ok)
        return false;
    const QString name = item.mid(at + 1);

    TableObject* params = dm->TB_PARAMS();
    const QSqlDatabase db = params->database();
    try {
        Transaction tx(db);
        Sql::exec(db, QStringLiteral("DELETE FROM DNSZ_TAB"));
        Sql::exec(db, QStringLiteral("INSERT INTO DNSZ_TAB (QYBH, MC) VALUES (?, ?)"), {number, name});
        // Clearing the filter loads every parameter row, so each one takes the new branch number
        // and is posted in the same transaction.
        params->setFilter(QString());
        params->select();
        for (int r = 0; r < params->rowCount(); ++r) {
            params->setValue(r, QStringLiteral("QYBH"), number);
            params->post(r);
        }
        tx.commit();
    } catch (...) {
        // The posts above were undone with the transaction: show what is stored.
        params->select();
        throw;
    }
    return true;
}

} // namespace DictionaryService
