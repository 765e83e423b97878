/*
 * Checks PinyinInitials::of on sample words, including the first character of each initial
 * letter's range, and PinyinInitials::matches. Latin letters and digits are kept in lower case and
 * the dash is dropped. Characters outside the expected set give nothing.
 */
#include "common/PinyinInitials.h"

#include <QtTest>

// Pinyin initials from the GBK code order of the common characters.
class TestPinyin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initials");
        QTest::newRow("shirt") << "衬衫" << "cs";
        QTest::newRow("jeans") << "牛仔裤" << "nzk";
        QTest::newRow("letters and digits stay, lower case") << "T恤-2XL" << "tx2xl";
        QTest::newRow("cashmere coat") << "羊绒大衣" << "yrdy";
        QTest::newRow("first of level 1") << "啊" << "a";
        QTest::newRow("last of level 1") << "座" << "z";
        // Each character is expected to be the first of its letter's range, so a shifted boundary
        // changes one letter here.
        QTest::newRow("boundaries") << "芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝" << "bcdefghjklmnopqrstwxyz";
        QTest::newRow("level 2 and non-GBK give nothing") << "亍😀" << "";
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, initials);
        QCOMPARE(PinyinInitials::of(text), initials);
    }

    void matching()
    {
        QVERIFY(PinyinInitials::matches("纯棉衬衫", "CS"));
        QVERIFY(PinyinInitials::matches("纯棉衬衫", "mc"));
        // The initials of 纯棉衬衫 are "cmcs": "CS" and "mc" occur in them regardless of case, "sc"
        // does not.
        QVERIFY(!PinyinInitials::matches("纯棉衬衫", "sc"));
        QVERIFY(!PinyinInitials::matches("纯棉衬衫", " "));
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
