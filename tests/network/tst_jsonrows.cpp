// Rows written straight into JSON text read back as the same values, in the same bytes as
// the general JSON writer gives for them.
#include "network/JsonRows.h"
#include "replication/WireValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <limits>

class TestJsonRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Values are paired with column types they don't match (a number in a text column, a fraction
    // or 1e17 in a whole-number column), typed null QVariants, NaN and -0.0 as well. The direct
    // writer must agree with WireValues::toJson in each of these cases.
    void sameBytesAsTheJsonWriter_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        const int text = static_cast<int>(ColumnType::Text);
        const int integer = static_cast<int>(ColumnType::Integer);
        const int number = static_cast<int>(ColumnType::Number);
        QTest::newRow("plain text") << QVariant(QStringLiteral("衬衫 XL")) << text;
        QTest::newRow("quotes, backslash, controls")
            << QVariant(QStringLiteral("a\"b\\c\n\t\r\b\f") + QChar(1) + QChar(0x1f) + QChar(0x7f)) << text;
        QTest::newRow("beyond the basic plane") << QVariant(QStringLiteral("T恤 😀 ü")) << text;
        // 0xD800 on its own is an unpaired high surrogate.
        QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xd800)) + QStringLiteral("x")) << text;
        QTest::newRow("empty text") << QVariant(QString()) << text;
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << text;
        QTest::newRow("number in a text column") << QVariant(12.5) << text;
        QTest::newRow("whole number") << QVariant(qint64(9007199254740)) << integer;
        QTest::newRow("fraction in a whole-number column") << QVariant(2.5) << integer;
        QTest::newRow("huge in a whole-number column") << QVariant(1e17) << integer;
        QTest::newRow("amount") << QVariant(99.5) << number;
        QTest::newRow("inexact amount") << QVariant(0.1 + 0.2) << number;
        QTest::newRow("whole amount") << QVariant(3.0) << number;
        QTest::newRow("negative zero") << QVariant(-0.0) << number;
        QTest::newRow("tiny amount") << QVariant(1e-300) << number;
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << number;
        QTest::newRow("null amount") << QVariant(QMetaType::fromType<double>()) << number;
    }
    void sameBytesAsTheJsonWriter()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        const auto columnType = static_cast<ColumnType>(type);
        // Two rows of the value beside a neighbour, as a batch has them.
        JsonRows rows;
        QJsonArray expected;
        // Each row also has an Integer column holding r, so the bytes between values and between
        // rows are compared too, not just the single value.
        for (int r = 0; r < 2; ++r) {
            rows.beginRow();
            rows.add(value, columnType);
            rows.add(QVariant(qint64(r)), ColumnType::Integer);
            rows.endRow();
            expected << QJsonArray{WireValues::toJson(value, columnType), r};
        }
        // The expected text is the compact QJsonDocument form, compared byte for byte.
        QCOMPARE(rows.text(), QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }

    void noRows()
    {
        JsonRows rows;
        QVERIFY(rows.isEmpty());
        // A writer with no rows still gives the text of an empty array.
        QCOMPARE(rows.text(), QByteArray("[]"));
    }
};

QTEST_GUILESS_MAIN(TestJsonRows)
#include "tst_jsonrows.moc"
