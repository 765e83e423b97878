/*
 * Exercises DateEdit's reading of typed dates and its keyboard handling, StatusLine's placement,
 * FileChooser's start folders, and GridExporter's workbook output. DatedModel marks its first two
 * columns as dates through header data under ColumnRoles::DateTimeRole, so the exporter is
 * expected to write them as serial numbers with a date style. zipEntry reads one member of the
 * written workbook so that its XML can be searched. The picker tests fix a reference date of
 * 2026-12-13, so missing parts of a typed date have known values.
 */
#include "common/ColumnRoles.h"
#include "common/forms/DateEdit.h"
#include "common/forms/FileChooser.h"
#include "common/forms/GridExporter.h"
#include "common/forms/StatusLine.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// A grid with a date-time column, a date column and an amount, as the query windows give it.
class DatedModel : public QStandardItemModel
{
public:
    DatedModel() : QStandardItemModel(2, 3)
    {
        setHorizontalHeaderLabels({QStringLiteral("收银时间"), QStringLiteral("日期"), QStringLiteral("金额")});
        setData(index(0, 0), QStringLiteral("2009-06-12 18:30:00"), Qt::EditRole);
        setData(index(0, 1), QDate(2009, 6, 12), Qt::EditRole);
        setData(index(0, 2), 12.5, Qt::EditRole);
        // Row 1 of the sheet, cell A3, is checked later to be left out entirely.
        setData(index(1, 0), QString(), Qt::EditRole); // an empty time stays empty
        setData(index(1, 1), QStringLiteral("2009-06-13"), Qt::EditRole);
        setData(index(1, 2), 3.0, Qt::EditRole);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Answers true for columns 0 and 1 only, so the amount in column 2 stays a plain number.
        if (role == ColumnRoles::DateTimeRole && orientation == Qt::Horizontal)
            return section < 2;
        return QStandardItemModel::headerData(section, orientation, role);
    }
};

// Returns the bytes of one zip entry, or an empty array if the file won't open, lacks that entry
// or can't be read; an empty result then fails the contains checks.
QByteArray zipEntry(const QString& path, const QString& entry)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entry))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// The shared pieces of the windows: the date picker, the status line, where file choosers
// start, and dates in exported workbooks.
class TestSharedWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // null: not a date, the previous one stays
        QTest::newRow("whole") << "2025-3-10" << QDate(2025, 3, 10);
        QTest::newRow("padded") << "2025-03-10" << QDate(2025, 3, 10);
        QTest::newRow("slashes") << "2025/3/10" << QDate(2025, 3, 10);
        QTest::newRow("dots") << "2025.3.10" << QDate(2025, 3, 10);
        QTest::newRow("chinese") << "2025年3月10日" << QDate(2025, 3, 10);
        QTest::newRow("packed") << "20250310" << QDate(2025, 3, 10);
        // Missing parts come from the reference date passed in typedDates: "2025" keeps December
        // 13.
        QTest::newRow("year alone keeps month and day") << "2025" << QDate(2025, 12, 13);
        QTest::newRow("year and month keep the day") << "2025-2" << QDate(2025, 2, 13);
        // A trailing dash with no day keeps day 13 from the reference date.
        QTest::newRow("day beyond a short month") << "2025-2-" << QDate(2025, 2, 13);
        // With no year given, the reference year 2026 is used.
        QTest::newRow("month and day keep the year") << "3-10" << QDate(2026, 3, 10);
        // February 2025 has 28 days, so day 30 gives a null date rather than rolling over.
        QTest::newRow("no such day") << "2025-2-30" << QDate();
        QTest::newRow("no such month") << "2025-13-1" << QDate();
        QTest::newRow("text") << "abc" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void typedDates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        // 2026-12-13 is the date already in the field, supplying any part the typed text leaves
        // out.
        QCOMPARE(DateEdit::typedDate(typed, QDate(2026, 12, 13)), expected);
    }

    // Typed over the whole field or over its year, as a person does after Tab or a click;
    // Enter and leaving the field both take it; an impossible date puts the old one back.
    void typingOverThePicker_data()
    {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("finish");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("all, Enter") << true << "2025-3-10" << int(Qt::Key_Return) << QDate(2025, 3, 10);
        QTest::newRow("year part, Tab") << false << "2025-3-10" << int(Qt::Key_Tab) << QDate(2025, 3, 10);
        // Typing only over the year section keeps month 12 and day 13 from the old date.
        QTest::newRow("year alone") << false << "2024" << int(Qt::Key_Return) << QDate(2024, 12, 13);
        QTest::newRow("impossible") << true << "2025-2-30" << int(Qt::Key_Return) << QDate(2026, 12, 13);
        // Escape ends typing without taking the text, so the old date stays.
        QTest::newRow("Escape") << true << "2025-3-10" << int(Qt::Key_Escape) << QDate(2026, 12, 13);
    }
    void typingOverThePicker()
    {
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(int, finish);
        QFETCH(QDate, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* picker = new DateEdit(QDate(2026, 12, 13));
        picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        auto* next = new QLineEdit;
        layout->addWidget(picker);
        layout->addWidget(next);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        picker->setFocus();
        // Focus arrives through window activation events, so this waits for it instead of checking
        // at once.
        QTRY_VERIFY(picker->hasFocus());
        // One path replaces the whole text and the other only the year section, the two ways
        // typing starts.
        if (selectAll)
            picker->selectAll();
        else
            picker->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(picker, typed);
        // Typing stays open while keys are pending and ends on the finishing key.
        QVERIFY(picker->isTyping());
        QTest::keyClick(picker, Qt::Key(finish));
        QVERIFY(!picker->isTyping());
        QCOMPARE(picker->date(), expected);
        // After finishing, the text is redrawn in the display format, so it always agrees with the
        // date.
        QCOMPARE(picker->text(), expected.toString(QStringLiteral("yyyy-M-d")));
    }

    // Arrows and single parts still work as in any date picker.
    void partsAndArrowsAsBefore()
    {
        DateEdit picker(QDate(2026, 12, 13));
        picker.setDisplayFormat(QStringLiteral("yyyy-M-d"));
        picker.show();
        picker.setFocus();
        picker.setSelectedSection(QDateTimeEdit::DaySection);
        // Up on the day section raises 13 to 14 through the normal step path, without entering
        // typing mode.
        QTest::keyClick(&picker, Qt::Key_Up);
        QVERIFY(!picker.isTyping());
        QCOMPARE(picker.date(), QDate(2026, 12, 14));
    }

    void statusLineShowsANoteAtTheBottom()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        layout->addWidget(field);
        // Given a child field, show finds its window and puts the note last in the window's
        // layout.
        StatusLine::show(field, QStringLiteral("已保存"));
        QCOMPARE(StatusLine::text(&window), QStringLiteral("已保存"));
        QCOMPARE(layout->itemAt(layout->count() - 1)->widget()->objectName(), QStringLiteral("StatusLine"));
        // A second call on the window reuses the same label, which the count of one below checks.
        StatusLine::show(&window, QStringLiteral("已删除"));
        QCOMPARE(StatusLine::text(field), QStringLiteral("已删除"));
        QCOMPARE(window.findChildren<QLabel*>(QStringLiteral("StatusLine")).size(), 1);
    }

    void choosersStartInAMeaningfulFolder()
    {
        QTemporaryDir shop;
        FileChooser::setShopFolder(shop.path());
        // A trailing slash is cleaned away, giving the folder itself.
        QCOMPARE(FileChooser::startFolder(shop.path() + QStringLiteral("/")), QDir::cleanPath(shop.path()));
        const QString file = shop.filePath(QStringLiteral("20260111.db"));
        // For a file path the start is the file's folder, even though the file itself was never
        // created.
        QCOMPARE(FileChooser::startFolder(file), shop.path());
        // A folder that is gone, a relative name or nothing: documents, else the shop folder.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The documents folder is used only if it exists; otherwise the shop folder set above.
        const QString fallback = QFileInfo(documents).isDir() ? documents : shop.path();
        for (const QString& preferred : {QStringLiteral("/no/such/folder"), QStringLiteral("提示.txt"), QString()})
            QCOMPARE(FileChooser::startFolder(preferred), fallback);
        // A bare file name is placed in a start folder, so the result is absolute.
        QVERIFY(QFileInfo(FileChooser::startPath(QStringLiteral("导出.xlsx"))).isAbsolute());
    }

    // Dates and times reach the workbook as dates (serial numbers with a date format), not
    // as text; the .csv keeps the text as shown.
    void exportedDatesAreDates()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dates.xlsx"));
        DatedModel model;
        QString error;
        QVERIFY2(GridExporter::write(model, path, &error), qPrintable(error));
        const QString sheet = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        // 12 June 2009 is day 39976; 18:30 is 0.7708333 of a day.
        QVERIFY2(sheet.contains(QStringLiteral("<c r=\"A2\" s=\"1\"><v>39976.7708333333</v></c>")), qPrintable(sheet));
        QVERIFY(sheet.contains(QStringLiteral("<c r=\"B2\" s=\"2\"><v>39976</v></c>")));
        QVERIFY(sheet.contains(QStringLiteral("<c r=\"B3\" s=\"2\"><v>39977</v></c>")));
        QVERIFY(sheet.contains(QStringLiteral("<c r=\"C2\"><v>12.5</v></c>")));
        // The empty time in row 2 produces no cell at all.
        QVERIFY(!sheet.contains(QStringLiteral("r=\"A3\"")));
        const QString styles = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/styles.xml")));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"yyyy-m-d h:mm:ss\"")));
        // The styles part must be listed in the content types and the workbook relations, or the
        // style numbers above would point nowhere.
        QVERIFY(QString::fromUtf8(zipEntry(path, QStringLiteral("[Content_Types].xml"))).contains("/xl/styles.xml"));
        QVERIFY(QString::fromUtf8(zipEntry(path, QStringLiteral("xl/_rels/workbook.xml.rels"))).contains("styles.xml"));
    }
};

QTEST_MAIN(TestSharedWidgets)
#include "tst_shared_widgets.moc"
