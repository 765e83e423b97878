/*
 * Writes the first-run answers to the shop database and to local settings. The demo shop goes in
 * first, in its own transaction; passwords, shop name, the branch row and the printer kind follow
 * in one transaction. The printer device and the done mark are saved only after that commit, so a
 * DbError leaves the first run offered again.
 */
#include "app/FirstRun.h"

#include "cashier/ReceiptPrinter.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "data/ChangeMarks.h"
#include "data/DemoShop.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/Transaction.h"

namespace FirstRun {

void apply(const FirstRunAnswers& answers)
{
    const QSqlDatabase db = Sql::db();
    // The demo only goes into a shop without goods; it is a transaction of its own.
    if (answers.demo && Sql::scalar(QStringLiteral("SELECT 1 FROM SP_INFO LIMIT 1")).isNull())
        DemoShop::populate(db);
    {
        Transaction tx(db);
        if (!answers.adminPassword.isEmpty()) {
            // PasswordHash::make runs once per administrator, so each gets a hash of its own.
            for (const QString& admin : {Session::shopAdministrator(), Session::headOfficeAdministrator()})
                Sql::exec(db, QStringLiteral("UPDATE OP_TAB SET PW = ? WHERE XM = ?"),
                          {PasswordHash::make(answers.adminPassword), admin});
        }
        const int branch = ChangeMarks::ownBranch(db);
        const QString name = answers.shopName.trimmed();
        if (!name.isEmpty()) {
            // No WHERE clause, so every DNSZ_TAB row takes the name; the PARAMS_TAB row with P_ID
            // 6 goes through ChangeMarks.
            Sql::exec(db, QStringLiteral("UPDATE DNSZ_TAB SET MC = ?"), {name});
            ChangeMarks::update(db, QStringLiteral("PARAMS_TAB"), QStringLiteral("VALUE1 = ?"),
                                QStringLiteral("P_ID = 6"), {name});
        }
        // The branch row carries the address and telephone the receipts print.
        const QString branchName =
            name.isEmpty() ? Sql::scalar(db, QStringLiteral("SELECT MC FROM DNSZ_TAB LIMIT 1")).toString() : name;
        // Update first; when no QY_TAB row has this shop's branch number, the row is inserted
        // instead.
        if (ChangeMarks::update(db, QStringLiteral("QY_TAB"), QStringLiteral("MC = ?, ADDR = ?, TEL = ?"),
                                QStringLiteral("BH = ?"),
                                {branchName, answers.address.trimmed(), answers.telephone.trimmed(), branch}) == 0)
            ChangeMarks::insert(
                db, QStringLiteral("QY_TAB"),
                {QStringLiteral("BH"), QStringLiteral("MC"), QStringLiteral("ADDR"), QStringLiteral("TEL")},
                {branch, branchName, answers.address.trimmed(), answers.telephone.trimmed()});
        // A kind outside the list leaves the stored kind unchanged.
        if (printerKinds().contains(answers.printerKind))
            ReceiptPrinter::setKindText(db, answers.printerKind);
        tx.commit();
    }
    if (!answers.printerDevice.trimmed().isEmpty())
        LocalSettings::setValue(QStringLiteral("devices/receiptPrinter"), answers.printerDevice.trimmed());
    markDone();
}

QStringList printerKinds()
{
    return ReceiptPrinter::kindTexts();
}

} // namespace FirstRun
