/*
 * Tests the grid filter and the advanced query window (TChaXunTJForm) on the statistics and
 * receipt windows. SalesFixture writes the figures into a TestShop, and the tests find controls by
 * the object names in QueryControls. MessageBox is scripted, so refusals are read back as text
 * instead of blocking a dialog. Before every slot, init fixes the clock, the operator and the
 * offline state; cleanup puts the clock back. The advanced window is reopened with openFor on a
 * grid's view before each round of conditions, and ApplyConditions narrows that grid in place.
 */
#include "QueryControls.h"
#include "SalesFixture.h"
#include "support/TestShop.h"

#include "common/Clock.h"
#include "common/ColumnRoles.h"
#include "common/Session.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/GridFilter.h"
#include "common/forms/MessageBox.h"
#include "queries/forms/ChaXunTJUnit.h"
#include "queries/forms/QueryResultModel.h"
#include "queries/forms/SYDJCXUnit.h"
#include "queries/forms/XiaoFeiUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace SalesFixture;

namespace {

// qFatal ends the run at once, so a renamed control fails here by name instead of through a null
// pointer further on.
template <class T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Names and balances; one balance empty. Text order and number order differ ("9" > "25.5").
QStandardItemModel* cards(QObject* parent)
{
    // The header of column 1 carries ColumnRoles::NumericRole = true. The data rows show that the
    // filter then compares that column as numbers: "> 20" keeps 张三 (100) and 李四 (25.5) and drops
    // 张小明 (9), although "9" sorts above "20" as text.
    auto* model = new QStandardItemModel(0, 2, parent);
    model->setHorizontalHeaderLabels({QStringLiteral("持卡人"), QStringLiteral("余额")});
    model->setHeaderData(1, Qt::Horizontal, true, ColumnRoles::NumericRole);
    const QList<QPair<QString, QVariant>> rows = {{QStringLiteral("张三"), 100.0},
                                                  {QStringLiteral("李四"), 25.5},
                                                  {QStringLiteral("王五"), QVariant()},
                                                  {QStringLiteral("张小明"), 9.0}};
    // The balance goes in under EditRole; 王五's QVariant() leaves his balance cell empty.
    for (const auto& [name, balance] : rows) {
        auto* amount = new QStandardItem;
        amount->setData(balance, Qt::EditRole);
        model->appendRow({new QStandardItem(name), amount});
    }
    return model;
}

// Reads column 0 of each row the filter lets through, in the filter's row order.
QStringList shownNames(const GridFilter& filter)
{
    QStringList names;
    for (int r = 0; r < filter.rowCount(); ++r)
        names << filter.index(r, 0).data().toString();
    return names;
}

// The statistics grid totals per goods: A1 = 200 + 100 = 300 and B1 = 80 + 150 = 230, for 530 in
// all. A1 has stock 0 and alarm 2; B1 has stock 20.
void threeDaysOfSales()
{
    const QString sale = QStringLiteral("销售");
    addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 0, 2);
    addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 20, 2);
    addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-10 10:00:00"), {{"A1", 2, 200}, {"B1", 1, 80}});
    addReceipt(QStringLiteral("S2"), sale, QStringLiteral("2009-06-11 10:00:00"), {{"A1", 1, 100}});
    addReceipt(QStringLiteral("S3"), sale, QStringLiteral("2009-06-12 10:00:00"), {{"B1", 2, 150}});
}

// Types one condition into the advanced window and adds it.
void addCondition(TChaXunTJForm& advanced, const QString& field, const QString& op, const QString& value)
{
    // findText needs the exact caption, so a renamed column stops the run here.
    auto* fields = child<QComboBox>(&advanced, QueryControls::ConditionField);
    const int i = fields->findText(field);
    if (i < 0)
        qFatal("no field");
    fields->setCurrentIndex(i);
    child<QComboBox>(&advanced, QueryControls::ConditionOperator)->setCurrentText(op);
    auto* value_ = child<QLineEdit>(&advanced, QueryControls::ConditionValue);
    // The field keeps its text between calls, so it is cleared first; otherwise the new value
    // would be typed after the old one.
    value_->clear();
    // Key clicks carry Latin-1 only; Chinese goes in as an input method would put it.
    if (QString::fromLatin1(value.toLatin1()) == value)
        QTest::keyClicks(value_, value);
    else
        value_->insert(value);
    // A refused value leaves the added-conditions list as it was and shows its reason through the
    // scripted MessageBox.
    QTest::mouseClick(child<QPushButton>(&advanced, QueryControls::AddCondition), Qt::LeftButton);
}

void click(QWidget* window, const char* name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

} // namespace

class TestAdvancedQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Scripted boxes let a slot read the refusal with MessageBox::lastText instead of waiting
        // on a dialog.
        MessageBox::setScripted(true);
        // The fixed clock is 18:00 on 12 June, the last day that threeDaysOfSales fills.
        Clock::set(QDateTime(QDate(2009, 6, 12), QTime(18, 0)));
        Session::instance().setOperatorName(Session::shopAdministrator());
        // Offline, the windows read the local test shop.
        Session::instance().setConnected(false);
    }
    void cleanup() { Clock::reset(); }

    // Every case starts from the four cards. "100.0" equals 100 as a number. The empty balance
    // passes only "<>". "包含" compares text even on the numeric column: "5" occurs only in "25.5".
    void conditionsCompareByColumnKind_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");
        const QString zhang = QStringLiteral("张三"), li = QStringLiteral("李四"), wang = QStringLiteral("王五"),
                      ming = QStringLiteral("张小明");
        QTest::newRow("number >, not text order") << 1 << ">"
                                                  << "20" << QStringList{zhang, li};
        QTest::newRow("number = written otherwise") << 1 << "="
                                                    << "100.0" << QStringList{zhang};
        QTest::newRow("number <=") << 1 << "<="
                                   << "25.5" << QStringList{li, ming};
        QTest::newRow("empty cell only in <>") << 1 << "<>"
                                               << "100" << QStringList{li, wang, ming};
        QTest::newRow("text =") << 0 << "=" << li << QStringList{li};
        QTest::newRow("text 包含") << 0 << "包含" << QStringLiteral("张") << QStringList{zhang, ming};
        QTest::newRow("包含 on numbers is text") << 1 << "包含"
                                                 << "5" << QStringList{li};
    }
    // An empty refusal means the condition is accepted. operatorOf is dereferenced without a
    // check, so every op in the data must be a known operator. clearConditions must bring back all
    // four rows.
    void conditionsCompareByColumnKind()
    {
        QFETCH(int, column);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        GridFilter filter(cards(this));
        QVERIFY(filter.refusal({column, *GridFilter::operatorOf(op), value}).isEmpty());
        filter.setConditions({{column, *GridFilter::operatorOf(op), value}});
        QCOMPARE(shownNames(filter), shown);
        filter.clearConditions();
        QCOMPARE(filter.rowCount(), 4);
    }

    // The statistics window's grid, narrowed from the advanced window: footer sums and the
    // printed page follow; "从新查询" starts from the full result, "上次结果中查询" from what is
    // shown; a non-number for a column of numbers is refused; "查找" shows all again.
    void narrowsTheStatistics()
    {
        TestShop shop;
        threeDaysOfSales();
        TXiaoFeiForm form;
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 1));
        form.show();
        // The footer sums follow whatever the grid's view shows, so they drop as conditions narrow
        // the rows.
        FooterGrid* grid = form.reportGrid();
        const int amount = form.model()->columnOf("JYJE");
        QCOMPARE(grid->footerSum(amount), 530.0);

        // A hidden column is left out of the field list, which leaves five fields with 金额 last.
        grid->view()->setColumnHidden(form.model()->columnOf("TXM"), true);
        TChaXunTJForm advanced;
        advanced.openFor(grid->view());
        auto* fields = child<QComboBox>(&advanced, QueryControls::ConditionField);
        QCOMPARE(fields->count(), 5); // the visible columns
        QCOMPARE(fields->itemText(5 - 1), QStringLiteral("金额"));

        // "abc" for the numeric 金额 is refused with the column's caption in the message, and no
        // condition is added.
        addCondition(advanced, QStringLiteral("金额"), QStringLiteral(">"), QStringLiteral("abc"));
        QCOMPARE(MessageBox::lastText(), QStringLiteral("“金额”是数字，请输入数字"));
        QCOMPARE(child<QListWidget>(&advanced, QueryControls::AddedConditions)->count(), 0);

        addCondition(advanced, QStringLiteral("金额"), QStringLiteral(">"), QStringLiteral("250"));
        QCOMPARE(child<QListWidget>(&advanced, QueryControls::AddedConditions)->item(0)->text(),
                 QStringLiteral("金额 > 250"));
        // Applying closes the advanced window. Only A1 (300) stays, and its footer text is "300"
        // with no decimals. The printed page follows the same narrowed rows.
        click(&advanced, QueryControls::ApplyConditions);
        QVERIFY(!advanced.isVisible());
        QCOMPARE(grid->view()->model()->rowCount(), 1);
        QCOMPARE(grid->footerSum(amount), 300.0);
        QCOMPARE(grid->footerText(amount), QStringLiteral("300"));
        QCOMPARE(form.reportPage().model->rowCount(), 1);

        // Fresh: the trousers come back from the full result although they were hidden.
        advanced.openFor(grid->view());
        // RemoveAllConditions empties the list, so only the conditions added after it apply.
        click(&advanced, QueryControls::RemoveAllConditions);
        addCondition(advanced, QStringLiteral("类别"), QStringLiteral("包含"), QStringLiteral("裤"));
        click(&advanced, QueryControls::ApplyConditions);
        QCOMPARE(grid->footerSum(amount), 230.0);

        // Within the last result: trousers and over 250 is nothing.
        advanced.openFor(grid->view());
        click(&advanced, QueryControls::RemoveAllConditions);
        addCondition(advanced, QStringLiteral("金额"), QStringLiteral(">"), QStringLiteral("250"));
        addCondition(advanced, QStringLiteral("数量"), QStringLiteral(">="), QStringLiteral("1"));
        auto* list = child<QListWidget>(&advanced, QueryControls::AddedConditions);
        // Row 1 is the second condition added, the quantity; removing it leaves only "> 250".
        list->setCurrentRow(1);
        click(&advanced, QueryControls::RemoveCondition); // the quantity
        QCOMPARE(advanced.addedConditions().size(), 1);
        child<QRadioButton>(&advanced, QueryControls::NarrowQuery)->setChecked(true);
        click(&advanced, QueryControls::ApplyConditions);
        QCOMPARE(grid->view()->model()->rowCount(), 0);
        QCOMPARE(grid->footerSum(amount), 0.0);

        // "退出" changes nothing; "查找" lists the whole result again.
        advanced.openFor(grid->view());
        // The radio button changes, but QuitConditions discards it and applies nothing, so the
        // grid stays empty.
        child<QRadioButton>(&advanced, QueryControls::FreshQuery)->setChecked(true);
        click(&advanced, QueryControls::QuitConditions);
        QCOMPARE(grid->view()->model()->rowCount(), 0);
        // Find runs the statistics again and drops every condition: 530.
        click(&form, QueryControls::StatisticsFind);
        QCOMPARE(grid->footerSum(amount), 530.0);
    }

    // The receipts narrowed: the payment grid beside them shows the same receipts and the
    // lines are those of the first receipt shown.
    void receiptsKeepTheirPaymentsAndLines()
    {
        TestShop shop;
        threeDaysOfSales();
        TSYDJCXForm form;
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 1));
        form.show();
        // Three receipts since 1 June: S1 280, S2 100 and S3 150.
        QCOMPARE(form.receipts()->rowCount(), 3);
        TChaXunTJForm advanced;
        advanced.openFor(form.reportGrid()->view());
        // A row must meet both conditions: "<> S1" and "< 200" keep S2 (100) and S3 (150).
        addCondition(advanced, QStringLiteral("单据号"), QStringLiteral("<>"), QStringLiteral("S1"));
        addCondition(advanced, QStringLiteral("交易金额"), QStringLiteral("<"), QStringLiteral("200"));
        click(&advanced, QueryControls::ApplyConditions);
        // Column 1 of the receipt grid holds the receipt number.
        QAbstractItemModel* shown = form.reportGrid()->view()->model();
        QCOMPARE(shown->rowCount(), 2);
        QCOMPARE(form.paymentGrid()->model()->rowCount(), 2);
        QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("S2"));
        // The payment grid follows the same rows; its row 1 is S3, paid 150 in cash because
        // addReceipt pays the whole total in cash when no cash amount is given.
        QCOMPARE(form.paymentGrid()->model()->index(1, 0).data().toString(), QStringLiteral("150"));
        // The lines grid shows the first receipt shown, S2, with its single A1 line.
        QCOMPARE(form.lines()->rowCount(), 1);
        QCOMPARE(form.lines()->result().value(0, "TXM").toString(), QStringLiteral("69A1"));
        // Selecting receipt row 1 (S3) switches the lines to its B1 line.
        form.selectReceipt(1);
        QCOMPARE(form.lines()->result().value(0, "TXM").toString(), QStringLiteral("69B1"));
    }
};

// QTEST_MAIN builds a widget application, which the forms need.
QTEST_MAIN(TestAdvancedQuery)
#include "tst_advanced_query.moc"
