/*
 * Works the shift report, shift lookup and operation log windows directly, without the main
 * window, against a fresh TestShop made in init and dropped in cleanup. The tests set dates, ticks
 * and text on controls found by object name, press buttons, and read the windows' models, report
 * text and the last scripted message. The clock set in init, and moved inside the tests, decides
 * the times stored with shifts and log lines.
 */
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/MessageBox.h"
#include "data/OperationLog.h"
#include "data/Rights.h"
#include "data/Sql.h"
#include "queries/ShiftBook.h"
#include "queries/forms/DQBCQKUnit.h"
#include "queries/forms/JiaoBanJLCXUnit.h"
#include "queries/forms/OPLogCXUnit.h"
#include "queries/forms/QueryResultModel.h"
#include "support/TestShop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The shift and log windows as a manager uses them: what they list for the criteria typed,
// the running shift's report, and clearing the log under its right.
class TestShiftWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestShop> m_shop;

    template<class T>
    static T* child(QWidget* window, const char* name)
    {
        auto* found = window->findChild<T*>(QString::fromLatin1(name));
        // qFatal aborts the whole run instead of returning null, so a renamed control fails at
        // once rather than as a null dereference later.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    static void press(QWidget* window, const char* name) { child<QPushButton>(window, name)->click(); }

private Q_SLOTS:
    void init()
    {
        MessageBox::setScripted(true);
        // Clears messages left by the previous test so lastText reads only this test's messages.
        MessageBox::takeShown();
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(9, 0)));
        // 张三 is the operator whose log-clearing right logWindow grants and checks.
        Session::instance().setOperatorName(QStringLiteral("张三"));
        m_shop = std::make_unique<TestShop>();
    }
    void cleanup()
    {
        // The shop is dropped before the clock reset and rebuilt fresh in the next init.
        m_shop.reset();
        Clock::reset();
    }

    // The running shift's report, and a plain word when none runs; the lookup lists the
    // shifts of the chosen operator or of all.
    void shiftWindows()
    {
        TDQBCQKForm current;
        current.FormShow();
        QCOMPARE(current.reportText(), QStringLiteral("当前没有进行中的班次"));
        const ShiftBook book(Sql::db());
        book.begin(QStringLiteral("张三"));
        // Called again so the report is read after the shift began.
        current.FormShow();
        QVERIFY(current.reportText().contains(QStringLiteral("收银员：张三")));
        // No sale was made during the shift, so the cash it should hold is 0.
        QVERIFY(current.reportText().contains(QStringLiteral("应有现金：0")));

        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(13, 0)));
        // Closed at 13:00 with 10 as the first value; that 10 comes back below as CE of 张三's row.
        book.close(10, 0);
        book.begin(QStringLiteral("李四"));
        // The operators must be in OP_TAB for the lookup's list to offer 张三.
        Sql::exec("INSERT INTO OP_TAB (XM, QYBH) VALUES ('张三', 0), ('李四', 0)");
        TJiaoBanJLCXForm lookup;
        child<QDateEdit>(&lookup, "DateTimePicker1")->setDate(QDate(2009, 7, 15));
        child<QDateEdit>(&lookup, "DateTimePicker2")->setDate(QDate(2009, 7, 15));
        lookup.FormShow();
        auto* operators = child<QComboBox>(&lookup, "ComboBox1");
        QCOMPARE(operators->itemText(0), QStringLiteral("所有操作员"));
        // With the all-operators entry first, both shifts of the day are listed: 张三's closed one
        // and 李四's running one.
        QCOMPARE(lookup.model()->rowCount(), 2);
        operators->setCurrentText(QStringLiteral("张三"));
        press(&lookup, "Button1");
        // After Button1 with 张三 chosen, only his shift remains.
        QCOMPARE(lookup.model()->rowCount(), 1);
        QCOMPARE(lookup.model()->result().number(0, QStringLiteral("CE")), 10.0);
    }

    // Filters apply only when ticked; clearing needs its right, asks first, and leaves its
    // own line behind.
    void logWindow()
    {
        OperationLog::record(Sql::db(), {OperationLog::priceChange(), QStringLiteral("S1"), QStringLiteral("1001"),
                                         QStringLiteral("100"), QStringLiteral("80")});
        Clock::set(QDateTime(QDate(2009, 7, 20), QTime(9, 0)));
        // Dated 2009-07-20 by the moved clock, five days after the price change recorded at the
        // init time.
        OperationLog::record(Sql::db(), {OperationLog::reprint(), QStringLiteral("S2"), {}, {}, {}},
                             QStringLiteral("李四"));
        TOPLogCXForm window;
        window.FormShow();
        QCOMPARE(window.model()->rowCount(), 2);
        child<QCheckBox>(&window, "CheckBox2")->setChecked(true);
        child<QLineEdit>(&window, "Edit1")->setText(QStringLiteral("重打"));
        press(&window, "Button1");
        // Only the reprint line matches the ticked text filter.
        QCOMPARE(window.model()->rowCount(), 1);
        child<QCheckBox>(&window, "CheckBox2")->setChecked(false);

        // The clearing date falls between the two lines, 07-15 and 07-20.
        child<QDateEdit>(&window, "DateTimePicker5")->setDate(QDate(2009, 7, 18));
        press(&window, "Button2");
        QCOMPARE(MessageBox::lastText(), QStringLiteral("您没有清除操作日志的权限"));
        // Without the right, the message appears and nothing is deleted.
        QCOMPARE(m_shop->count("CZRZ_TAB"), 2);

        Sql::exec("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH) VALUES ('张三', ?, '', 0)", {Rights::PurgeLog});
        MessageBox::queueAnswer(false);
        press(&window, "Button2");
        // Declining the confirmation leaves both lines in place.
        QCOMPARE(m_shop->count("CZRZ_TAB"), 2);
        MessageBox::queueAnswer(true);
        press(&window, "Button2");
        QCOMPARE(MessageBox::lastText(), QStringLiteral("已清除1条日志"));
        QCOMPARE(window.model()->rowCount(), 2); // the reprint and the clearing itself
        // The clearing wrote exactly one line of its own.
        QCOMPARE(m_shop->count("CZRZ_TAB", "CZ = ?", {OperationLog::purge()}), 1);
    }
};

QTEST_MAIN(TestShiftWindows)
#include "tst_shift_windows.moc"
