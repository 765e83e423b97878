#include "common/TextFormat.h"
#include "common/forms/ChineseUi.h"
#include "common/forms/MessageBox.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

// Qt's standard pieces speak Chinese, while the program's own data formats stay as they are.
class TestChineseUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ChineseUi::install(QCoreApplication::instance())); }

    // An error box leads with a Chinese sentence; the engine's own words stay below as detail.
    void errorBoxes_data()
    {
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("sentenceStart");
        QTest::addColumn<QString>("detail");
        QTest::newRow("damaged") << "database disk image is malformed"
                                 << "本店数据库文件已损坏"
                                 << "database disk image is malformed";
        QTest::newRow("number") << "NUMERIC value in SP_INFO.MC"
                                << "资料中有不是有效数字的值"
                                << "NUMERIC value in SP_INFO.MC";
        QTest::newRow("locked") << "database is locked Unable to fetch row"
                                << "数据库正被其他程序使用"
                                << "database is locked Unable to fetch row";
        QTest::newRow("unknown") << "something odd"
                                 << "操作没有完成"
                                 << "something odd";
        QTest::newRow("own sentence") << "收银单号无法生成：OBJ_ID 中缺少单据号的记录"
                                      << "收银单号无法生成"
                                      << "";
    }

    void errorBoxes()
    {
        QFETCH(QString, raised);
        QFETCH(QString, sentenceStart);
        QFETCH(QString, detail);
        MessageBox::setScripted(true);
        MessageBox::error(nullptr, raised);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        MessageBox::setScripted(false);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.at(0).text.startsWith(sentenceStart), qPrintable(shown.at(0).text));
        QCOMPARE(shown.at(0).details, detail);
    }

    void standardButtonsAreChinese()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("取消"));
        QVERIFY(box.button(QDialogButtonBox::Open)->text().contains("打开"));
    }

    void fileChooserIsChinese()
    {
        QFileDialog chooser;
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(chooser.labelText(QFileDialog::LookIn), QString("查找范围："));
        QCOMPARE(chooser.labelText(QFileDialog::Reject), QString("取消"));
        // The type column of a folder, which Qt's own translation leaves English.
        QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QString("文件夹"));
    }

    // Every word Qt's chooser shows (labels, buttons, their tips, the column headings, the
    // type of a folder, the side bar and the context menu) is Chinese.
    void fileChooserShowsNoEnglish_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("open") << int(QFileDialog::AcceptOpen);
        QTest::newRow("save") << int(QFileDialog::AcceptSave);
    }
    void fileChooserShowsNoEnglish()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("子文件夹"));
        QFileDialog chooser(nullptr, QStringLiteral("导出"), dir.path(), QStringLiteral("Excel 工作簿 (*.xlsx)"));
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.setAcceptMode(QFileDialog::AcceptMode(mode));
        chooser.setViewMode(QFileDialog::Detail);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QTest::qWait(300); // the folder is read in the background
        QStringList texts;
        for (const QLabel* label : chooser.findChildren<QLabel*>())
            texts << label->text();
        for (const QAbstractButton* button : chooser.findChildren<QAbstractButton*>())
            texts << button->text() << button->toolTip();
        for (const QAction* action : chooser.findChildren<QAction*>())
            texts << action->text();
        for (const QComboBox* box : chooser.findChildren<QComboBox*>()) {
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        }
        for (const QAbstractItemView* view : chooser.findChildren<QAbstractItemView*>()) {
            const QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
                texts << model->headerData(c, Qt::Horizontal).toString();
            // File dates follow the machine's own locale (Chinese on a Chinese system), so
            // the fourth column is left out here.
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                for (int c = 0; c < std::min(3, model->columnCount(view->rootIndex())); ++c)
                    texts << model->index(r, c, view->rootIndex()).data().toString();
            }
        }
        // Latin words of three letters or more, except file types and what a person typed.
        static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
        QStringList english_;
        for (QString text : std::as_const(texts)) {
            text.remove(QStringLiteral("Excel")).remove(QStringLiteral("xlsx"));
            if (text.contains(english) && !text.contains(dir.path()) && text != QDir::home().dirName())
                english_ << text;
        }
        english_.removeDuplicates();
        QVERIFY2(english_.isEmpty(), qPrintable(english_.join(QStringLiteral(" | "))));
    }

    void dataFormatsAreUnchanged()
    {
        QCOMPARE(TextFormat::amountText(1234.5), QString("1234.5"));
        QCOMPARE(TextFormat::dateText(QDate(2009, 7, 15)), QString("2009-7-15"));
        QCOMPARE(QString::number(0.5), QString("0.5"));
    }
};

QTEST_MAIN(TestChineseUi)
#include "tst_chineseui.moc"
