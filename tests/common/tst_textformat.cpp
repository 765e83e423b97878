/*
 * Checks the program's text conversions: amounts as decimal text, dates and times in short and
 * zero-padded forms, and number parsing that either yields a value or nothing.
 */
#include "common/TextFormat.h"

#include <QtTest>

class TestTextFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a computed double with the text expected; several rows carry binary noise,
    // such as 0.1 + 0.2 being 0.30000000000000004, which must still print as 0.3.
    void amountText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction") << 12.5 << "12.5";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero prints like zero, with no minus sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("negative") << -259.0 << "-259";
        QTest::newRow("3 x 19.9 at 90") << 3 * ((19.9 * 90) / 100) << "53.73";
        QTest::newRow("change after subtraction") << 300 - 295.2 << "4.8";
        QTest::newRow("sum noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("many real digits") << 1234.56789012 << "1234.56789012";
        QTest::newRow("fifteen digits") << 123456789012.345 << "123456789012.345";
        QTest::newRow("large whole") << 1234567.0 << "1234567";
        QTest::newRow("small") << 0.05 << "0.05";
        QTest::newRow("noise on a small result") << 1000.1 - 1000 << "0.1";
        // Very small values keep exponent form rather than rounding to 0.
        QTest::newRow("tiny real value") << 1.5e-10 << "1.5e-10";
        QTest::newRow("four decimals") << 19.99 * 95 / 100 << "18.9905";
    }

    void amountText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TextFormat::amountText(value), text);
    }

    void dateAndTimeText()
    {
        QCOMPARE(TextFormat::dateText(QDate(2009, 7, 15)), QString("2009-7-15"));
        QCOMPARE(TextFormat::timeText(QTime(9, 5, 7)), QString("9:05:07"));
        QCOMPARE(TextFormat::dateTimeText(QDateTime(QDate(2010, 1, 1), QTime(23, 0, 0))), QString("2010-1-1 23:00:00"));
        QCOMPARE(TextFormat::isoDateTime(QDateTime(QDate(2009, 7, 5), QTime(9, 5, 7))), QString("2009-07-05 09:05:07"));
        // A date with no time part reads as that day at midnight.
        QCOMPARE(TextFormat::fromIsoDateTime("2009-07-05"), QDateTime(QDate(2009, 7, 5), QTime(0, 0)));
        QCOMPARE(*TextFormat::parseNumber(" 12.5 "), 12.5);
        // Comma decimals, non-finite words, a value beyond double range and the empty string all
        // give no value.
        for (const char* bad : {"12,5", "nan", "NaN", "inf", "-inf", "1e400", ""})
            QVERIFY2(!TextFormat::parseNumber(bad).has_value(), bad);
    }
};

QTEST_GUILESS_MAIN(TestTextFormat)
#include "tst_textformat.moc"
