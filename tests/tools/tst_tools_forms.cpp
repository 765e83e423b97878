/*
 * Drives the maintenance windows as a user would, clicking buttons found by object name.
 * MessageBox runs scripted: answers are queued before a click, and every message shown is recorded
 * for the test to read or clear with takeShown. The clock is fixed at 2009-07-15 10:00 before each
 * test and reset after, which fixes backup names and default dates. Each test builds its own
 * TestShop and checks the database directly to confirm that a No answer left it unchanged.
 */
#include "common/Clock.h"
#include "common/forms/MessageBox.h"
#include "data/Sql.h"
#include "support/TestShop.h"
#include "tools/forms/ShuJuBFUnit.h"
#include "tools/forms/ShuJuHFUnit.h"
#include "tools/forms/ShuJuQLUnit.h"
#include "tools/forms/XTCSHUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The windows' buttons, by their object names.
const char* const kStartBackup = "Button2";       // 开始备份
// Object names repeat across windows; each constant holds only for its own window.
const char* const kChooseRestoreFile = "Button1"; // 请选择要恢复的文件
const char* const kStartRestore = "Button2";      // 开始恢复
const char* const kStartCleanup = "Button1";      // 开始清理
const char* const kInitialise = "Button1";        // 开始初始化
const char* const kExportGoods = "Button2";       // 导出商品数据
const char* const kZeroStock = "Button3";         // 库存数清零
const char* const kSettleStock = "Button4";       // 库存数整理

} // namespace

// The maintenance windows: what they say, and that a question answered No changes nothing.
class TestToolsForms : public QObject
{
    Q_OBJECT

private:
    static void click(QWidget* w, const char* name)
    {
        // A missing button fails the test before any click.
        QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(b);
        b->click();
    }

private Q_SLOTS:
    // Set once for the whole run, so no real dialog ever waits for input.
    void initTestCase() { MessageBox::setScripted(true); }
    void init()
    {
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 0)));
        // Clears messages recorded by earlier tests.
        MessageBox::takeShown();
    }
    void cleanup() { Clock::reset(); }

    void backupThenRestore()
    {
        TestShop shop;
        QTemporaryDir folder;
        // The backup window takes its starting folder from this setting.
        Sql::exec("UPDATE PARAMS_TAB SET VALUE2 = ? WHERE P_ID = 1", {folder.path()});
        Sql::exec("INSERT INTO GYS_TAB (BH, MC) VALUES (99, 'kept')");

        TShuJuBFForm backup;
        QCOMPARE(backup.folderField()->text(), folder.path());
        click(&backup, kStartBackup);
        QCOMPARE(MessageBox::lastText(), QString("数据库文件备份成功"));
        const QString file = QDir(folder.path()).filePath("20090715.db");
        QVERIFY(QFile::exists(file));
        // The same day's backup again: asked, and No keeps the first.
        const QDateTime first = QFileInfo(file).lastModified();
        // Clears the record so that only the question asked by the next click is counted.
        MessageBox::takeShown();
        MessageBox::queueAnswer(false);
        click(&backup, kStartBackup);
        QCOMPARE(MessageBox::lastText(), QString("备份文件“%1”已存在，是否替换？").arg(QDir::toNativeSeparators(file)));
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(QFileInfo(file).lastModified(), first);
        // A folder that does not exist is reported as a failed backup.
        backup.folderField()->setText(folder.path() + "/missing");
        click(&backup, kStartBackup);
        QVERIFY(MessageBox::lastText().startsWith("数据库文件备份失败"));

        // A backup named the earlier way, without leading zeros, restores the same.
        const QString oldName = QDir(folder.path()).filePath("2009715.db");
        // The same content under the unpadded name.
        QVERIFY(QFile::copy(file, oldName));
        // Deleted after the backup, so a successful restore brings it back.
        Sql::exec("DELETE FROM GYS_TAB WHERE BH = 99");
        TShuJuHFForm restore;
        int closings = 0;
        // Counts each call and always agrees to close.
        restore.setWindowCloser([&] { return ++closings > 0; });
        restore.setFileChooser(
            [&](QWidget*, const QString& start) { return start == folder.path() ? oldName : QString(); });
        click(&restore, kChooseRestoreFile);
        QCOMPARE(restore.fileField()->text(), oldName);
        // Asked first, naming the file and its day; No changes nothing.
        MessageBox::queueAnswer(false);
        click(&restore, kStartRestore);
        QVERIFY(MessageBox::lastText().contains(QDir::toNativeSeparators(oldName)));
        // The day read from the unpadded name is shown unpadded.
        QVERIFY(MessageBox::lastText().contains("备份日期 2009-7-15"));
        QCOMPARE(closings, 0);
        QCOMPARE(shop.count("GYS_TAB", "BH = 99"), 0);
        MessageBox::queueAnswer(true);
        click(&restore, kStartRestore);
        QCOMPARE(MessageBox::lastText(), QString("数据库文件恢复成功"));
        QCOMPARE(closings, 1);
        QCOMPARE(Sql::scalar("SELECT MC FROM GYS_TAB WHERE BH = 99").toString(), QString("kept"));
    }

    void cleanupAsksFirst()
    {
        TestShop shop;
        Sql::exec(
            "INSERT INTO SYJL_TAB (DJH, SYSJ) VALUES ('S1', '2008-12-31 10:00:00'), ('S2', '2009-01-01 10:00:00')");
        TShuJuQLForm form;
        // With the clock at 2009-07-15 the default cutoff is 2009-01-01; S1 falls before it and S2
        // on it.
        QCOMPARE(form.cutoffDate()->date(), QDate(2009, 1, 1));
        MessageBox::queueAnswer(false);
        click(&form, kStartCleanup);
        QCOMPARE(shop.count("SYJL_TAB"), 2);
        MessageBox::queueAnswer(true);
        // Clears the first round's question so only the second click's messages are left.
        MessageBox::takeShown();
        click(&form, kStartCleanup);
        QCOMPARE(shop.count("SYJL_TAB"), 1);
        // The question is all it says.
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().caption, QString("询问"));
        QCOMPARE(shown.first().text, QString("确定开始数据清理吗？"));
    }

    void initialisationWindow()
    {
        TestShop shop;
        Sql::exec("INSERT INTO PDJL_TAB (PC, SPBH) VALUES (1, '1001')");
        Sql::exec("INSERT INTO SP_INFO (BH, KC, QYBH) VALUES ('1001', 3, 0)");
        TXTCSHForm form;
        MessageBox::queueAnswer(true);
        // Nothing ticked: the question is still asked, but nothing is removed.
        click(&form, kInitialise); // nothing ticked: asked, nothing done
        QCOMPARE(shop.count("PDJL_TAB"), 1);
        // Checkbox 6 is the stocktaking group, so only PDJL_TAB is emptied and the goods remain.
        form.checkBox(6)->setChecked(true); // 盘点单记录
        MessageBox::queueAnswer(true);
        click(&form, kInitialise);
        QCOMPARE(shop.count("PDJL_TAB"), 0);
        QCOMPARE(shop.count("SP_INFO"), 1);
        QStringList texts;
        for (const MessageBox::Shown& m : MessageBox::takeShown())
            texts << m.caption + ":" + m.text;
        // Only the two questions were shown; neither initialisation reports success.
        QCOMPARE(texts, QStringList({"询问:确定开始初始化数据吗？", "询问:确定开始初始化数据吗？"}));

        MessageBox::queueAnswer(false);
        click(&form, kZeroStock);
        // No leaves the stock at 3.
        QCOMPARE(shop.count("SP_INFO", "KC = 3"), 1);
        MessageBox::queueAnswer(true);
        click(&form, kZeroStock);
        QCOMPARE(MessageBox::lastText(), QString("库存数清零成功"));
        QCOMPARE(shop.count("SP_INFO", "KC = 0"), 1);

        // Settling to the models rewrites stock: only after a Yes.
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, KC, QYBH) VALUES ('1001', 1, 2, 0)");
        MessageBox::queueAnswer(false);
        click(&form, kSettleStock);
        QCOMPARE(shop.count("SP_INFO", "KC = 0"), 1);
        MessageBox::queueAnswer(true);
        click(&form, kSettleStock);
        QCOMPARE(shop.count("SP_INFO", "KC = 2"), 1);

        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("goods");
        // The chooser returns a path without extension; the export adds .xlsx.
        form.setExportChooser([&](QWidget*) { return path; });
        click(&form, kExportGoods);
        QVERIFY(QFile::exists(path + ".xlsx"));
    }
};

// Full application main, since these tests create widgets.
QTEST_MAIN(TestToolsForms)
#include "tst_tools_forms.moc"
