/*
 * Tests the operator rules: salted password hashes and a PBKDF2 that must match Qt's own byte for
 * byte, login and password change over every stored password form, rights kept per operator name
 * with one tombstone row per removed right, the two protected special operators, the operator
 * editor's checks, and the dated exit copy of the shop database. Each test builds its own
 * TestShop, which the counts below show starts with the two special operators. The service calls
 * run on the shop's open connection, so the shop object has to outlive them. Helpers write OP_TAB
 * directly, so a test can set up stored values the editor itself would never write.
 */
#include "app/ExitCopy.h"
#include "app/OperatorService.h"
#include "common/Clock.h"
#include "data/PasswordHash.h"
#include "data/Rights.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "data/XTGJDMUnit.h"
#include "support/TestShop.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QSqlDatabase>
#include <QtTest>

using namespace OperatorService;

namespace {

// The two special operators every fresh shop holds, which is why an empty shop counts 2 rows in
// OP_TAB.
const QString admin = QStringLiteral("系统管理员");
const QString headOffice = QStringLiteral("总店-系统管理员");

// Stores the password value exactly as given (NULL, empty, hash or plain text) with QYBH 0. It
// bypasses the service so that carried-over forms can be set up.
void addOperator(const QString& name, const QVariant& storedPassword)
{
    Sql::exec(QStringLiteral("INSERT INTO OP_TAB(XM, PW, QYBH) VALUES(?, ?, 0)"), {name, storedPassword});
}

// A null QVariant of QString type, so the bound parameter writes SQL NULL rather than an empty
// string. Login and password change are checked separately for both cases.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordHashIsSaltedAndVerifies()
    {
        const QString a = PasswordHash::make(QStringLiteral("密码1'"));
        const QString b = PasswordHash::make(QStringLiteral("密码1'"));
        QVERIFY(PasswordHash::isHash(a));
        QVERIFY(a != b); // a fresh salt every time
        // The stored form may not contain the clear text anywhere.
        QVERIFY(!a.contains(QStringLiteral("密码1")));
        QVERIFY(PasswordHash::verify(QStringLiteral("密码1'"), a));
        QVERIFY(!PasswordHash::verify(QStringLiteral("密码1"), a));
        // A real hash never accepts an empty typed password.
        QVERIFY(!PasswordHash::verify(QString(), a));
        // No password is stored as an empty string, not as a hash of the empty text; login_data
        // relies on this.
        QCOMPARE(PasswordHash::make(QString()), QString(""));
        // A hash-shaped value whose fields after the round count are empty must be refused, not
        // treated as matching.
        QVERIFY(!PasswordHash::verify(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$1$$")));
    }

    // Hashes stored before keys were derived on QtCore alone must still verify: the same bytes
    // as Qt's own PBKDF2, over salts and lengths that cross a block.
    void pbkdf2MatchesQt_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("length");
        // One round and one 32-byte SHA-256 block: the smallest case.
        QTest::newRow("one round") << QByteArray("password") << QByteArray("salt") << 1 << 32;
        QTest::newRow("stored form") << QStringLiteral("密码1'").toUtf8() << QByteArray(16, '\x9c') << 20000 << 32;
        // 45 bytes need two 32-byte blocks, and the second is cut to 13 bytes, which checks block
        // counting and truncation.
        QTest::newRow("two blocks, cut") << QByteArray("pw") << QByteArray("NaCl") << 3 << 45;
        // An empty password becomes an empty HMAC key, which has to give Qt's result too.
        QTest::newRow("empty password") << QByteArray() << QByteArray("s") << 2 << 16;
    }

    void pbkdf2MatchesQt()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, rounds);
        QFETCH(int, length);
        QCOMPARE(PasswordHash::pbkdf2Sha256(password, salt, rounds, length),
                 QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, rounds, length));
    }

    void pbkdf2PublishedVector()
    {
        // An expected output fixed independently of Qt, so both implementations cannot drift
        // together.
        QCOMPARE(PasswordHash::pbkdf2Sha256("password", "salt", 4096, 32).toHex(),
                 QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
    }

    // NULL and "" both accept only an empty typed password, a hash accepts only its own text, and
    // a plain stored value is compared as text.
    void login_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Made once, so every row shares one salted hash.
        const QVariant hashed = PasswordHash::make(QStringLiteral("abc"));
        QTest::newRow("null, empty") << nullText() << QString() << true;
        QTest::newRow("null, typed") << nullText() << QStringLiteral("abc") << false;
        QTest::newRow("empty, empty") << QVariant(QStringLiteral("")) << QString() << true;
        QTest::newRow("empty, typed") << QVariant(QStringLiteral("")) << QStringLiteral("abc") << false;
        QTest::newRow("hash, wrong") << hashed << QStringLiteral("abd") << false;
        QTest::newRow("hash, empty") << hashed << QString() << false;
        QTest::newRow("hash, right") << hashed << QStringLiteral("abc") << true;
        QTest::newRow("carried-over text, right") << QVariant(QStringLiteral("abc")) << QStringLiteral("abc") << true;
        QTest::newRow("carried-over text, wrong") << QVariant(QStringLiteral("abc")) << QStringLiteral("ab") << false;
    }

    void login()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // Each row gets a fresh shop holding only the special operators plus this one.
        TestShop shop;
        addOperator(QStringLiteral("张三"), stored);
        QCOMPARE(checkPassword(QStringLiteral("张三"), typed), accepted);
    }

    void unknownNameIsRefusedUnlessTheShopHasNoOperator()
    {
        TestShop shop;
        // With other operators present, an unknown name is not an operator, cannot log in even
        // without a password, and holds no rights.
        QVERIFY(!isOperator(QStringLiteral("无此人")));
        QVERIFY(!checkPassword(QStringLiteral("无此人"), QString()));
        QVERIFY(!checkPassword(QStringLiteral("无此人"), QStringLiteral("x")));
        QVERIFY(rightsOf(QStringLiteral("无此人")).isEmpty());
        // A shop whose operator table is empty lets the first person in without a password.
        Sql::exec("DELETE FROM OP_TAB");
        // With OP_TAB empty, any name counts as an operator.
        QVERIFY(isOperator(QStringLiteral("无此人")));
        QVERIFY(checkPassword(QStringLiteral("无此人"), QString()));
        // Even then, a typed password is refused: the first entry is only without one.
        QVERIFY(!checkPassword(QStringLiteral("无此人"), QStringLiteral("x")));
    }

    void changePassword_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("oldTyped");
        QTest::addColumn<QString>("newTyped");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("outcome");
        const QVariant hashed = PasswordHash::make(QStringLiteral("old"));
        // Outcomes are carried as int, because the data column is declared int.
        const int changed = int(PasswordChange::Changed);
        const int wrong = int(PasswordChange::WrongOldPassword);
        const int differs = int(PasswordChange::ConfirmationDiffers);
        // NULL and "" stored both count as an empty old password, so only an empty typed old
        // password passes.
        QTest::newRow("null, old empty") << nullText() << QString() << "new"
                                         << "new" << changed;
        QTest::newRow("null, old typed") << nullText() << "x"
                                         << "new"
                                         << "new" << wrong;
        QTest::newRow("empty, old empty") << QVariant(QStringLiteral("")) << QString() << "new"
                                          << "new" << changed;
        QTest::newRow("hash, old wrong") << hashed << "olt"
                                         << "new"
                                         << "new" << wrong;
        QTest::newRow("hash, old right") << hashed << "old"
                                         << "new"
                                         << "new" << changed;
        // Changing to no password is allowed when the new value and its confirmation are both
        // empty.
        QTest::newRow("hash, to none") << hashed << "old" << QString() << QString() << changed;
        // The old password is right here, so the only fault is the differing confirmation.
        QTest::newRow("confirmation differs") << hashed << "old"
                                              << "new"
                                              << "nex" << differs;
    }

    void changePassword()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, oldTyped);
        QFETCH(QString, newTyped);
        QFETCH(QString, confirmation);
        QFETCH(int, outcome);
        TestShop shop;
        const QString name = QStringLiteral("李四");
        addOperator(name, stored);
        Sql::exec(QStringLiteral("UPDATE OP_TAB SET UP_STATE = '已更新'"));
        QCOMPARE(int(OperatorService::changePassword(name, oldTyped, newTyped, confirmation)), outcome);
        // Read back raw, to compare with what was inserted or to check that the clear text is
        // absent.
        const QVariant now = Sql::scalar(QStringLiteral("SELECT PW FROM OP_TAB WHERE XM = ?"), {name});
        if (outcome == int(PasswordChange::Changed)) {
            QVERIFY(checkPassword(name, newTyped));
            QVERIFY(newTyped.isEmpty() || !now.toString().contains(newTyped)); // never stored in clear
        } else {
            QCOMPARE(now, stored); // nothing written
        }
        QCOMPARE(shop.count("OP_TAB", "UP_STATE = '已更新'"), 3); // the change mark is not touched
    }

    // Rights are replaced as a whole, but a tombstone for an operator and right is written only
    // once. Trace: the first save removes nothing (0 rows). The repeated save and {22} together
    // remove 1, 22 and 30, giving 3 rows. Emptying then removes 22 again, which already has a row,
    // so there are still 3.
    void savingRightsTwiceWritesEachTombstoneOnce()
    {
        TestShop shop;
        const QString name = QStringLiteral("王五");
        addOperator(name, nullText());
        saveRights(name, 0, {1, 22, 30});
        QCOMPARE(shop.count("RIGHT_TAB_DEL"), 0);
        QCOMPARE(rightsOf(name), (QList<int>{1, 22, 30}));
        // The row stores the description that goes with right 22 in SM, and is marked as pending
        // upload.
        QCOMPARE(shop.count("RIGHT_TAB", "OPXM = ? AND R_ID = 22 AND SM = ? AND UP_STATE = '待更新'",
                            {name, QStringLiteral("参数设置")}),
                 1);
        saveRights(name, 0, {1, 22, 30});
        saveRights(name, 0, {22});
        QCOMPARE(shop.count("RIGHT_TAB_DEL", "OPXM = ?", {name}), 3);
        QCOMPARE(rightsOf(name), QList<int>{22});
        saveRights(name, 0, {});
        QVERIFY(rightsOf(name).isEmpty());
        QCOMPARE(shop.count("RIGHT_TAB_DEL", "OPXM = ?", {name}), 3);
    }

    void specialOperatorsAreProtected()
    {
        TestShop shop;
        // TB_OP's table object is read by XM to find the special rows.
        TXTGJDM dm;
        TableObject* ops = dm.TB_OP();
        ops->select();
        const int adminRow = ops->findRow(QStringLiteral("XM"), admin);
        QVERIFY(adminRow >= 0);
        // Both special names are refused removal, and no OP_TAB_DEL tombstone is written for the
        // attempt.
        QVERIFY(!removeOperator(ops, adminRow));
        QVERIFY(!removeOperator(ops, ops->findRow(QStringLiteral("XM"), headOffice)));
        QCOMPARE(shop.count("OP_TAB"), 2);
        QCOMPARE(shop.count("OP_TAB_DEL"), 0);

        // A rename of a special operator returns a non-empty error, and the stored name stays.
        QVERIFY(!saveOperator(ops, adminRow, {QStringLiteral("改名"), QString(), QString(), QString()}).isEmpty());
        QCOMPARE(shop.count("OP_TAB", "XM = ?", {admin}), 1);
        // Drops the refused edit from the row, so the next save starts again from the stored
        // values.
        ops->cancel(adminRow);
        // The remark and password of a special operator may change.
        QVERIFY(saveOperator(ops, adminRow, {admin, QStringLiteral("店长"), QStringLiteral("pw"), QStringLiteral("pw")})
                    .isEmpty());
        QVERIFY(checkPassword(admin, QStringLiteral("pw")));

        // The argument order matters: the pair is refused one way and allowed the other, and an
        // operator paired with itself is allowed.
        QVERIFY(!mayEdit(admin, headOffice));
        QVERIFY(mayEdit(headOffice, admin));
        QVERIFY(mayEdit(admin, admin));

        // Rights of the special two are still replaced as a whole.
        saveRights(admin, 0, {});
        QVERIFY(rightsOf(admin).isEmpty());
        // The admin starts with every right, so emptying writes Rights::Count tombstones.
        QCOMPARE(shop.count("RIGHT_TAB_DEL", "OPXM = ?", {admin}), Rights::Count);
    }

    void operatorEditor()
    {
        TestShop shop;
        TXTGJDM dm;
        TableObject* ops = dm.TB_OP();
        ops->select();
        // A new row: the fields passed are name, remark, password and confirmation.
        int row = ops->append();
        // Password and confirmation are compared before the name is checked, since the name here
        // is new and valid.
        QCOMPARE(saveOperator(ops, row, {QStringLiteral("赵六"), QString(), QStringLiteral("a"), QStringLiteral("b")}),
                 QStringLiteral("密码与核对密码不一致，请检查"));
        // A name already taken is refused with the same message as a blank one.
        QCOMPARE(saveOperator(ops, row, {admin, QString(), QString(), QString()}),
                 QStringLiteral("操作员姓名不能为空或重复"));
        // A name of only a space counts as empty.
        QCOMPARE(saveOperator(ops, row, {QStringLiteral(" "), QString(), QString(), QString()}),
                 QStringLiteral("操作员姓名不能为空或重复"));
        // None of the refused saves wrote a row.
        QCOMPARE(shop.count("OP_TAB"), 2);
        QVERIFY(
            saveOperator(ops, row, {QStringLiteral("赵六"), QStringLiteral("收银"), QString(), QString()}).isEmpty());
        // No password is stored as NULL, the remark goes to BZ, and the new row is pending upload.
        QCOMPARE(shop.count("OP_TAB", "XM = ? AND PW IS NULL AND BZ = ? AND UP_STATE = '待更新'",
                            {QStringLiteral("赵六"), QStringLiteral("收银")}),
                 1);
        QVERIFY(checkPassword(QStringLiteral("赵六"), QString()));

        // An empty password on edit keeps the stored one.
        Sql::exec(QStringLiteral("UPDATE OP_TAB SET PW = ? WHERE XM = ?"),
                  {PasswordHash::make(QStringLiteral("k")), QStringLiteral("赵六")});
        // Reselected, so the table object sees the PW written directly by SQL above.
        ops->select();
        row = ops->findRow(QStringLiteral("XM"), QStringLiteral("赵六"));
        QVERIFY(saveOperator(ops, row, {QStringLiteral("赵六"), QStringLiteral("改"), QString(), QString()}).isEmpty());
        QVERIFY(checkPassword(QStringLiteral("赵六"), QStringLiteral("k")));

        QVERIFY(removeOperator(ops, row));
        // Removal leaves a tombstone with the operator's name and QYBH.
        QCOMPARE(shop.count("OP_TAB_DEL", "XM = ? AND QYBH = 0", {QStringLiteral("赵六")}), 1);
    }

    // Rights are found by name: they follow a renamed operator, and a name taken anew (after
    // its operator was deleted, rights left behind) starts without any.
    void rightsFollowTheOperatorsName()
    {
        TestShop shop;
        TXTGJDM dm;
        TableObject* ops = dm.TB_OP();
        ops->select();
        int row = ops->append();
        QVERIFY(saveOperator(ops, row, {QStringLiteral("赵六"), QString(), QString(), QString()}).isEmpty());
        saveRights(QStringLiteral("赵六"), 0, {22, 30});

        row = ops->findRow(QStringLiteral("XM"), QStringLiteral("赵六"));
        // Renaming moves the rights: the old name's 2 rows are tombstoned and the new name gets 2
        // pending rows with QYBH 0.
        QVERIFY(saveOperator(ops, row, {QStringLiteral("赵七"), QString(), QString(), QString()}).isEmpty());
        QCOMPARE(rightsOf(QStringLiteral("赵七")), (QList<int>{22, 30}));
        QVERIFY(rightsOf(QStringLiteral("赵六")).isEmpty());
        QCOMPARE(shop.count("RIGHT_TAB_DEL", "OPXM = ?", {QStringLiteral("赵六")}), 2);
        QCOMPARE(shop.count("RIGHT_TAB", "OPXM = ? AND UP_STATE = '待更新' AND QYBH = 0", {QStringLiteral("赵七")}), 2);

        QVERIFY(removeOperator(ops, ops->findRow(QStringLiteral("XM"), QStringLiteral("赵七"))));
        QCOMPARE(rightsOf(QStringLiteral("赵七")), (QList<int>{22, 30})); // left behind on deletion
        row = ops->append();
        // Adding the name again clears the rights left over, so it starts with none.
        QVERIFY(saveOperator(ops, row, {QStringLiteral("赵七"), QString(), QString(), QString()}).isEmpty());
        QVERIFY(rightsOf(QStringLiteral("赵七")).isEmpty());
    }

    // The copy's name is the date as eight digits (four-digit year, then month and day each padded
    // to two digits) plus ".db". The rows mix one- and two-digit months and days.
    void exitCopyName_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("2009-7-15") << QDate(2009, 7, 15) << "20090715.db";
        QTest::newRow("2010-1-1") << QDate(2010, 1, 1) << "20100101.db";
        QTest::newRow("2009-1-12") << QDate(2009, 1, 12) << "20090112.db";
        QTest::newRow("2009-11-2") << QDate(2009, 11, 2) << "20091102.db";
        QTest::newRow("2024-12-31") << QDate(2024, 12, 31) << "20241231.db";
    }

    void exitCopyName()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(ExitCopy::fileName(date), name);
        // The copy goes in the "database" folder under the given home.
        QCOMPARE(ExitCopy::targetPath(QStringLiteral("/shop"), date), QStringLiteral("/shop/database/") + name);
    }

    void exitCopyIsConsistentAndTheLaterReplacesTheEarlier()
    {
        TestShop shop;
        addOperator(QStringLiteral("早"), nullText());
        // A first copy under an earlier date.
        QVERIFY(ExitCopy::make(shop.db(), shop.home(), QDate(2009, 1, 12)));
        addOperator(QStringLiteral("晚"), nullText()); // still in the WAL, not in the main file
        QString error;
        // A second copy under a later date must succeed. On failure the returned error text is
        // printed.
        QVERIFY2(ExitCopy::make(shop.db(), shop.home(), QDate(2009, 11, 2), &error), qPrintable(error));
        const QString copy = ExitCopy::targetPath(shop.home(), QDate(2009, 11, 2));
        QVERIFY(ShopDatabase::isShopDatabase(copy));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            // 4 rows are the two special operators plus both added ones, so the copy holds what
            // was still only in the WAL.
            QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM OP_TAB")).toInt(), 4);
            db.close();
        }
        // Removed only after the block, once the QSqlDatabase handle is gone, so that Qt does not
        // warn that the connection is still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
        QDir folder(ShopDatabase::databaseFolder(shop.home()));
        // A finished copy leaves no temporary files in the database folder.
        QCOMPARE(folder.entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
    }

    void failedExitCopyKeepsThePreviousOne()
    {
        TestShop shop;
        const QDate day(2010, 1, 1);
        QVERIFY(ExitCopy::make(shop.db(), shop.home(), day));
        // The good copy's size, used to show the failed attempt left it alone.
        const qint64 size = QFileInfo(ExitCopy::targetPath(shop.home(), day)).size();
        QVERIFY(size > 0);
        Sql::db().transaction(); // VACUUM cannot run inside a transaction: the copy fails
        QString error;
        // The failing copy returns false and fills the error text.
        QVERIFY(!ExitCopy::make(shop.db(), shop.home(), day, &error));
        Sql::db().rollback();
        QVERIFY(!error.isEmpty());
        // The earlier copy of the same day is neither removed nor replaced.
        QCOMPARE(QFileInfo(ExitCopy::targetPath(shop.home(), day)).size(), size);
        // A home whose folder does not exist also makes the copy fail.
        QVERIFY(!ExitCopy::make(shop.db(), shop.home() + QStringLiteral("/missing"), day));
    }
};

// Runs with a QCoreApplication only: no widget is shown in these tests.
QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
