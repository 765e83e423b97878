/*
 * Checks the first-run set-up of a fresh TestShop. Each case points LocalSettings at an ini file
 * in the shop's home, fills FirstRunAnswers, calls FirstRun::apply and reads the results back
 * through OperatorService, Sql and LocalSettings. FirstRun::isNeeded is asked before and after, so
 * the settings file must be set before either call.
 */
#include "app/FirstRun.h"
#include "app/OperatorService.h"
#include "common/LocalSettings.h"
#include "data/Sql.h"
#include "support/TestShop.h"

#include <QtTest>

// The set-up of a new shop before its first login.
class TestFirstRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A null path detaches LocalSettings from this case's ini file, so the next case starts only
    // from the file it sets.
    void cleanup() { LocalSettings::setFile(QString()); }

    void answersReachTheirPlacesAndTheWindowIsNotOfferedAgain()
    {
        TestShop shop;
        LocalSettings::setFile(shop.home() + "/retail-pos.ini");
        QVERIFY(FirstRun::isNeeded());

        FirstRunAnswers answers;
        // The apostrophe makes the check cover a password that would break a hand-quoted SQL
        // string.
        answers.adminPassword = "店长'1";
        answers.shopName = "时尚服饰二店";
        answers.address = "解放路 8 号";
        answers.telephone = "0571-8888";
        answers.printerDevice = shop.home() + "/receipts.bin";
        answers.printerKind = "普通打印机";
        answers.demo = true;
        FirstRun::apply(answers);

        // Both administrator accounts take the typed password, and the empty one no longer opens
        // either.
        for (const char* admin : {"系统管理员", "总店-系统管理员"}) {
            QVERIFY(OperatorService::checkPassword(admin, "店长'1"));
            QVERIFY(!OperatorService::checkPassword(admin, ""));
        }
        QCOMPARE(Sql::scalar("SELECT MC FROM DNSZ_TAB").toString(), QString("时尚服饰二店"));
        // Joining MC, ADDR and TEL with '|' lets one compare cover all three fields of the row
        // with BH 0.
        QCOMPARE(Sql::scalar("SELECT MC || '|' || ADDR || '|' || TEL FROM QY_TAB WHERE BH = 0").toString(),
                 QString("时尚服饰二店|解放路 8 号|0571-8888"));
        // The demo's own shop name does not win over the one typed.
        QCOMPARE(Sql::scalar("SELECT VALUE1 FROM PARAMS_TAB WHERE P_ID = 6").toString(), QString("时尚服饰二店"));
        // Parameter 5 holds the printer kind as typed; without an answer it keeps "pos58", as the
        // last case shows.
        QCOMPARE(Sql::scalar("SELECT VALUE1 FROM PARAMS_TAB WHERE P_ID = 5").toString(), QString("普通打印机"));
        // The demo flag loads goods, so SP_INFO is no longer empty; left unset, the table keeps
        // zero rows.
        QVERIFY(shop.count("SP_INFO") > 0);
        // The device path goes to the local ini file, not to the database.
        QCOMPARE(LocalSettings::receiptPrinterDevice(), answers.printerDevice);
        // After apply, the same settings file no longer asks for the set-up.
        QVERIFY(!FirstRun::isNeeded());
    }

    void skippedOrSetUpShopsAreNotAsked()
    {
        TestShop shop;
        LocalSettings::setFile(shop.home() + "/retail-pos.ini");
        // markDone alone is enough; no answers are applied.
        FirstRun::markDone();
        QVERIFY(!FirstRun::isNeeded());

        // A shop folder without the mark whose administrator has a password is set up already.
        LocalSettings::setFile(shop.home() + "/other.ini");
        // This ini file has no mark and the administrator has no password yet, so the set-up is
        // still asked.
        QVERIFY(FirstRun::isNeeded());
        // An empty old password, then "pw" as the new one and its confirmation.
        OperatorService::changePassword("系统管理员", "", "pw", "pw");
        QVERIFY(!FirstRun::isNeeded());
    }

    // Without a password typed the administrators keep none; the empty shop stays empty.
    void emptyAnswersChangeOnlyTheName()
    {
        TestShop fresh;
        LocalSettings::setFile(fresh.home() + "/retail-pos.ini");
        FirstRunAnswers answers;
        answers.shopName = "一店";
        FirstRun::apply(answers);
        QVERIFY(OperatorService::checkPassword("系统管理员", ""));
        QCOMPARE(fresh.count("SP_INFO"), 0);
        // With no printer kind typed, parameter 5 keeps the fresh shop's "pos58".
        QCOMPARE(Sql::scalar("SELECT VALUE1 FROM PARAMS_TAB WHERE P_ID = 5").toString(), QString("pos58"));
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, enough since these cases open no window.
QTEST_GUILESS_MAIN(TestFirstRun)
#include "tst_first_run.moc"
