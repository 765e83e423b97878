#include "common/TextFormat.h"
#include "common/forms/ChineseUi.h"

#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QtTest>

// Qt's standard pieces speak Chinese, while the program's own data formats stay as they are.
class TestChineseUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ChineseUi::install(QCoreApplication::instance())); }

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

    void dataFormatsAreUnchanged()
    {
        QCOMPARE(TextFormat::amountText(1234.5), QString("1234.5"));
        QCOMPARE(TextFormat::dateText(QDate(2009, 7, 15)), QString("2009-7-15"));
        QCOMPARE(QString::number(0.5), QString("0.5"));
    }
};

QTEST_MAIN(TestChineseUi)
#include "tst_chineseui.moc"
