/*
 * Shared helpers for the shell's tests. ShellKit lists the main window's buttons and menu entries,
 * split by whether a right governs them, names the buttons tests press, and adds operators
 * straight into OP_TAB with their rights. ShellCase finds controls by object name, presses
 * buttons, checks the main window against a set of held rights, and tracks message boxes. begin
 * resets shared state before a test, expectLast accepts each box as it is shown, and finish fails
 * the test for any box not accepted.
 */
#pragma once

#include "app/ExitCopy.h"
#include "app/OperatorService.h"
#include "app/forms/AppShell.h"
#include "app/forms/CaoZuoYuanSZUnit.h"
#include "app/forms/JiaoBanUnit.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "app/forms/ModifyPWUnit.h"
#include "app/forms/OPUnit.h"
#include "app/forms/RightsTags.h"
#include "app/forms/WindowRegistry.h"
#include "cashier/forms/ShouYinUnit.h"
#include "cashier/forms/TillHotKeys.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/MessageBox.h"
#include "data/PasswordHash.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/forms/XiTongSZUnit.h"
#include "support/TestShop.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// What the shell's tests share: the main window's rights by button and entry, operators
// made by hand, and the rule that a message box a test does not expect fails it.
namespace ShellKit {
inline const QString admin = QStringLiteral("系统管理员");

// Tagged buttons must be enabled exactly when their right is held; untagged ones must always be
// enabled.
inline const QStringList taggedButtons = {"Button1", "Button2", "Button6", "Button7"};
inline const QStringList untaggedButtons = {"Button3", "Button4", "Button5", "Button8", "Button9"};
// Entries with a right number, and the entries every operator sees.
inline const QStringList taggedEntries = {"N2",  "N11", "N12", "N13", "N14", "N15", "N16", "N22", "N23", "N25",
                                          "N26", "N27", "N57", "N28", "N29", "N30", "N31", "N32", "N33", "N34",
                                          "N35", "N36", "N37", "N38", "N59", "N40", "N41", "N42", "N43", "N56",
                                          "N53", "N55", "N45", "N46", "N47", "N48", "N49", "N50",
                                          "N60", "N61", "N62", "N63"};
inline const QStringList alwaysVisible = {"N1", "N3",  "N58", "N21", "N4", "N24", "N5", "N44",
                                          "N6", "N51", "N54", "N7",  "N8", "N9",  "N10"};

// The buttons the tests press, by what they do.
namespace OperatorsButtons {
inline const char* const add = "Button1";        // 新增
inline const char* const remove = "Button2";     // 删除
inline const char* const edit = "Button3";       // 修改
inline const char* const selectNone = "Button5"; // 全不选
inline const char* const saveRights = "Button6"; // 保存
} // namespace OperatorsButtons
namespace SettingsButtons {
inline const char* const clearCountedMarks = "Button3"; // 清除盘点过商品标志
inline const char* const save = "Button6";              // 确定
inline const char* const cancel = "Button7";            // 取消
} // namespace SettingsButtons
namespace HandoverButtons {
inline const char* const takeOver = "Button2"; // 接班
inline const char* const offDuty = "Button3";  // 下班
} // namespace HandoverButtons
inline const char* const passwordChangeOk = "Button1"; // 修改操作员密码: 确定

// Looks one submenu level deep and collects entries that are hidden yet carry no right tag,
// meaning they are hidden for a reason other than rights.
inline QStringList hiddenCaptions(const QMenu* menu)
{
    QStringList hidden;
    for (QAction* entry : menu->actions()) {
        if (QMenu* sub = entry->menu()) {
            for (QAction* inner : sub->actions()) {
                if (!inner->isVisible() && RightsTags::tag(inner) == 0)
                    hidden << inner->text();
            }
        }
    }
    return hidden;
}

// A null password stores SQL NULL in PW; any other password is stored as the result of
// PasswordHash::make. QYBH is written as 0, and 0 is passed to saveRights as well.
inline void addOperator(const QString& name, const QString& password, const QList<int>& rights)
{
    Sql::exec(QStringLiteral("INSERT INTO OP_TAB(XM, PW, QYBH) VALUES(?, ?, 0)"),
              {name, password.isNull() ? QVariant(QMetaType::fromType<QString>()) : PasswordHash::make(password)});
    OperatorService::saveRights(name, 0, rights);
}

} // namespace ShellKit

class ShellCase
{
public:
    template <class T> static T* child(QObject* parent, const QString& name)
    {
        // qFatal ends the whole test run, not just the current test, when the name is missing.
        T* found = parent->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Presses a window's button as its user does, so a button left unconnected fails the test.
    static void press(QObject* window, const char* button)
    {
        child<QPushButton>(window, QString::fromLatin1(button))->click();
    }

    // QCOMPARE and QVERIFY return from this helper on failure. The caller's test carries on unless
    // it checks QTest::currentTestFailed().
    static void checkRights(TMainForm* main, const QList<int>& held)
    {
        using namespace ShellKit;
        for (const QString& name : taggedButtons) {
            auto* b = child<QPushButton>(main, name);
            QCOMPARE(b->isEnabled(), held.contains(RightsTags::tag(b)));
        }
        for (const QString& name : untaggedButtons)
            QVERIFY2(child<QPushButton>(main, name)->isEnabled(), qPrintable(name));
        for (const QString& name : taggedEntries) {
            auto* entry = child<QAction>(main, name);
            // A tagged entry must have a nonzero tag; otherwise held would be searched for 0.
            QVERIFY(RightsTags::tag(entry) != 0);
            QVERIFY2(entry->isVisible() == held.contains(RightsTags::tag(entry)), qPrintable(name));
        }
        for (const QString& name : alwaysVisible)
            QVERIFY2(child<QAction>(main, name)->isVisible(), qPrintable(name));
        // Exactly these two system-menu captions, in this order, may be hidden without a right
        // tag.
        QCOMPARE(hiddenCaptions(main->systemMenu()),
                 (QStringList{"经营业绩分析", "会员密码修改"}));
    }

    // The message just shown; every box a test does not name this way fails it.
    static void expectLast(const QString& text)
    {
        QCOMPARE(MessageBox::lastText(), text);
        // The text is kept only after a matching comparison, since a failed QCOMPARE returns
        // first. From then on it excuses every box with this text.
        s_expected << text;
    }
    // Shared by all tests in the process and cleared by begin.
    static inline QStringList s_expected;

    static void begin()
    {
        s_expected.clear();
        MessageBox::setScripted(true);
        Clock::reset();
        Session::instance().setOperatorName(QString());
        Session::instance().setConnected(false);
    }
    static void finish()
    {
        // takeShown empties the shown list, so the next test starts without this test's boxes. A
        // text expected once excuses every box with that text.
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        for (const MessageBox::Shown& box : shown)
            QVERIFY2(s_expected.contains(box.text), qPrintable(QStringLiteral("unexpected message: ") + box.text));
    }
};
