#pragma once

#include "common/Clock.h"
#include "common/forms/MessageBox.h"
#include "data/Sql.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

// What the catalogue and dictionary window tests share: a small catalogue, finding and
// typing into controls as a person does, and the rule that a message box a test does not
// expect fails it.
class GoodsFormsKit
{
protected:
    static void addCategory(int bh, const QString& name, int parent)
    {
        Sql::exec("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (?, ?, ?, 0)", {bh, name, parent});
    }
    static void addGoods(const QString& bh, const QString& name, int category, double kc = 0, double ysc = 0)
    {
        Sql::exec("INSERT INTO SP_INFO (BH, MC, LBBH, KC, YSC, LSJ, CXZK, HYZK, QYBH) VALUES (?, ?, ?, ?, ?, 10, 100, "
                  "100, 0)",
                  {bh, name, category, kc, ysc});
    }
    // 上衣 (1) holds T恤, 背心 and the sub-category 衬衫 (2) with 长袖; 孤儿 (3) hangs under a
    // category that does not exist.
    static void smallShop()
    {
        addCategory(1, "上衣", -1);
        addCategory(2, "衬衫", 1);
        addCategory(3, "孤儿", 99);
        addGoods("B1", "长袖", 2, 7, 7);
        addGoods("A1", "T恤", 1, 3, 1);
        addGoods("A2", "背心", 1, 2, 4);
        addGoods("C1", "看不见", 3);
        addGoods("D1", "无类别", 42);
        Sql::exec("UPDATE OBJ_ID SET NEXT_OBJ_ID = 10 WHERE CLASS_ID = 7");
    }
    static QStringList childTexts(QTreeWidgetItem* item)
    {
        QStringList out;
        for (int i = 0; i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
    // Opens the node and everything below it, as a person looking through the tree would:
    // a category shows its goods once it is opened.
    static void openAll(QTreeWidgetItem* item)
    {
        item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i)
            openAll(item->child(i));
    }
    static QTreeWidgetItem* find(QTreeWidget* tree, const QString& text)
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            openAll(tree->topLevelItem(i));
        const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    template <typename T> static T* field(QWidget* form, const char* name)
    {
        T* w = form->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    static void type(QWidget* form, const char* name, const QString& text)
    {
        auto* edit = field<QLineEdit>(form, name);
        edit->setText(text);
    }

    // The message just shown; every box a test does not name this way fails it.
    static void expectLast(const QString& text)
    {
        QCOMPARE(MessageBox::lastText(), text);
        s_expected << text;
    }
    static void click(QWidget* form, const char* name)
    {
        QTest::mouseClick(field<QPushButton>(form, name), Qt::LeftButton);
    }
    // Key events for every character, Chinese included (keyClicks knows ASCII only).
    static void typeText(QWidget* target, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(target, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Types as a person does: into the field, replacing what it shows.
    static void keyIn(QWidget* form, const char* name, const QString& text)
    {
        auto* edit = field<QLineEdit>(form, name);
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            typeText(edit, text);
    }
    static void activate(QWidget* window)
    {
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Types over a grid cell as a person does: F2, select what is there, type, Enter.
    static void typeIntoCell(QTableView* grid, const QString& text)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents(); // Enter commits the cell through a queued call
    }
    static inline QStringList s_expected;

    static void begin()
    {
        MessageBox::setScripted(true);
        s_expected.clear();
    }
    static void finish()
    {
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        MessageBox::setScripted(false);
        Clock::reset();
        for (const MessageBox::Shown& box : shown)
            QVERIFY2(s_expected.contains(box.text), qPrintable(QStringLiteral("unexpected message: ") + box.text));
    }
};
