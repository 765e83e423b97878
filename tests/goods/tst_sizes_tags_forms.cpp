#include "GoodsControls.h"
#include "GoodsFormsKit.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "data/BaseInfoDMUnit.h"
#include "goods/BarcodeSymbol.h"
#include "goods/GoodsCatalogue.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/SizeColourGrid.h"
#include "goods/SizeColourModels.h"
#include "goods/forms/SizeColourView.h"
#include "goods/forms/catalogue/GoodsPanel.h"
#include "goods/forms/catalogue/ShangPinUnit.h"
#include "goods/forms/catalogue/SizeColourDialog.h"
#include "goods/forms/slips/HuoDanCXUnit.h"
#include "goods/forms/slips/JinTuiHuoRLUnit.h"
#include "goods/forms/stocktake/KuCunPDUnit.h"
#include "goods/forms/tags/PriceTagForm.h"
#include "goods/forms/tags/PriceTagPainter.h"
#include "goods/forms/tags/TagSettingsDialog.h"
#include "support/TestShop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>

// A style in sizes and colours as the shop works it: colours on the catalogue's model rows,
// quantities received through the size × colour grid, and price tags whose barcodes read back.
class TestSizesTagsForms : public QObject, private GoodsFormsKit
{
    Q_OBJECT

private:
    static void sizesAndColours()
    {
        Sql::exec("INSERT INTO XH_TAB (BH, MC) VALUES (1, 'S'), (2, 'M'), (3, 'L')");
        Sql::exec("INSERT INTO SB_TAB (BH, MC) VALUES (1, '红'), (2, '蓝')");
    }
    // Style F1 (barcode 6901) in the first `sizes` sizes and both colours.
    static void styleF1(const TestShop& shop, int sizes)
    {
        sizesAndColours();
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, KC, LSJ, QYBH) VALUES ('F1', '6901', '风衣', 0, 300, 0)");
        SizeColourModels::create(shop.db(), "F1", SizeColourModels::sizes(shop.db()).mid(0, sizes),
                                 SizeColourModels::colours(shop.db()));
    }
    // Scans the code into the window's code field.
    static void scan(QWidget* form, const char* codeField, const QString& code)
    {
        auto* edit = field<QLineEdit>(form, codeField);
        edit->setFocus();
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Types into whatever has the keyboard, as a person at the grid does, then Enter.
    static void typeInGrid(const QString& text)
    {
        // Key by key: the first opens the cell's editor, which takes the keyboard.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor closes after Enter, queued
    }
    // The modules drawn along one pixel row across the bars: runs of dark and light divided
    // by the narrowest run.
    static QString barsAlong(const QImage& image, int y)
    {
        QList<QPair<bool, int>> runs;
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = qGray(image.pixel(x, y)) < 128;
            if (runs.isEmpty() || runs.last().first != dark)
                runs << qMakePair(dark, 0);
            ++runs.last().second;
        }
        while (!runs.isEmpty() && !runs.first().first)
            runs.removeFirst();
        while (!runs.isEmpty() && !runs.last().first)
            runs.removeLast();
        int module = image.width();
        for (const auto& r : runs)
            module = std::min(module, r.second);
        QString bars;
        for (const auto& r : runs)
            bars += QString(qRound(double(r.second) / module), r.first ? QChar('1') : QChar('0'));
        return bars;
    }

private Q_SLOTS:
    void initTestCase() { Session::instance().setOperatorName("系统管理员"); }
    void init()
    {
        begin();
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 0)));
    }
    void cleanup() { finish(); }

    // The colour column takes a colour from the dictionary; the same size in a second colour
    // gets a model number of its own; the stock grid shows the rows as sizes × colours.
    void catalogueModelsTakeColours()
    {
        TestShop shop;
        smallShop();
        sizesAndColours();
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC, QYBH) VALUES ('A1', 1, 'S', 0, '', 3, 0)");
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        auto* models = field<QTableView>(&form, CatalogueControls::modelGrid)->model();
        QCOMPARE(models->headerData(1, Qt::Horizontal).toString(), QString("色标"));
        QVERIFY(models->setData(models->index(0, 1), "红"));
        click(&form, CatalogueControls::addModel);
        QVERIFY(models->setData(models->index(1, 0), "S"));
        QVERIFY(models->setData(models->index(1, 1), "蓝"));
        click(&form, CatalogueControls::save);
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A1' AND XHBH = 1 AND SBBH = 1 AND SBMC = '红' AND "
                                          "UP_STATE = '待更新'"),
                 1);
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A1' AND XHBH > 3 AND XHMC = 'S' AND SBBH = 2 AND SBMC = '蓝'"), 1);

        auto* stock = field<SizeColourView>(&form, "stockGrid");
        QCOMPARE(stock->grid()->sizes(), QStringList({"S"}));
        QCOMPARE(stock->grid()->colours(), QStringList({"红", "蓝"}));
        QCOMPARE(stock->grid()->cell("S", "红").data().toString(), QString("3"));
        QCOMPARE(stock->grid()->index(2, 1).data().toString(), QString("3")); // grand total
        QVERIFY(!(stock->editTriggers() & QAbstractItemView::AnyKeyPressed));
        // Stock held by no model row is what a count has to place.
        QCOMPARE(form.catalogue()->stockOutsideModels("A1"), 0.0);
        QCOMPARE(form.catalogue()->stockOutsideModels("A2"), 2.0);
    }

    // 尺码×色标 from the catalogue: OK with nothing ticked is refused and the dialog stays;
    // every ticked size in every ticked colour becomes a model row with a number of its own;
    // asked again, a combination already there is not made twice.
    void sizeColourDialogCreatesTheTickedRows()
    {
        TestShop shop;
        smallShop();
        sizesAndColours();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        activate(&form);
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        // Ticks the named entries of the dialog's list with the space bar, as a person does.
        const auto tick = [](QWidget* dialog, const char* list, const QStringList& names) {
            auto* view = field<QListWidget>(dialog, list);
            view->setFocus();
            for (const QString& name : names) {
                view->setCurrentItem(view->findItems(name, Qt::MatchExactly).value(0));
                QTest::keyClick(view, Qt::Key_Space);
            }
        };
        const auto answer = [&](const QStringList& sizes, const QStringList& colours, bool emptyFirst) {
            auto* timer = new QTimer(&form);
            timer->setInterval(10);
            connect(timer, &QTimer::timeout, timer, [=] {
                auto* dialog = qobject_cast<SizeColourDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                timer->stop();
                timer->deleteLater();
                if (emptyFirst) {
                    click(dialog, "Button1");
                    expectLast(QStringLiteral("请至少选择一个尺码和一个色标"));
                    QVERIFY(dialog->isVisible());
                }
                tick(dialog, "sizeList", sizes);
                tick(dialog, "colourList", colours);
                click(dialog, "Button1");
            });
            timer->start();
        };
        const QString outside = QStringLiteral("。该商品有库存3不在任何型号中，请通过库存盘点录入各型号的数量");

        answer({"S", "L"}, {"红", "蓝"}, true);
        click(&form, "sizeColourButton");
        expectLast(QStringLiteral("已增加4个型号") + outside);
        const auto rows = [&shop](const char* where) {
            return shop.count("XHKCMX_TAB", QStringLiteral("SPBH = 'A1' AND ") + QString::fromUtf8(where));
        };
        for (const char* size : {"S", "L"}) {
            QCOMPARE(rows(qPrintable(QStringLiteral("XHMC = '%1' AND SBBH = 1 AND SBMC = '红'").arg(size))), 1);
            QCOMPARE(rows(qPrintable(QStringLiteral("XHMC = '%1' AND SBBH = 2 AND SBMC = '蓝'").arg(size))), 1);
        }
        QCOMPARE(rows("XHMC = 'M'"), 0);

        answer({"S", "M"}, {"红"}, false);
        click(&form, "sizeColourButton");
        expectLast(QStringLiteral("已增加1个型号") + outside);
        QCOMPARE(rows("1 = 1"), 5);
        QCOMPARE(Sql::scalar("SELECT COUNT(DISTINCT XHBH) FROM XHKCMX_TAB WHERE SPBH = 'A1'").toInt(), 5);
    }

    // A click puts the keyboard in the grid: Enter moves across and down, arrows move back,
    // typing replaces; the line is the sum, one model row per cell, and the confirmed slip
    // moves each model's stock.
    void slipLineThroughTheGrid()
    {
        TestShop shop;
        styleF1(shop, 3);
        TJinTuiHuoRLForm form;
        activate(&form);
        scan(&form, SlipEntryControls::code, "6901");
        QTRY_VERIFY(field<QLineEdit>(&form, SlipEntryControls::quantity)->hasFocus());
        SizeColourView* view = form.sizeColourView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->grid()->cell("S", "红")).center());
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(view->grid()->sizes(), QStringList({"S", "M", "L"}));
        QCOMPARE(view->currentIndex(), view->grid()->cell("S", "红"));

        typeInGrid("1");
        QCOMPARE(view->currentIndex(), view->grid()->cell("M", "红"));
        QTest::keyClick(view, Qt::Key_Left);
        typeInGrid("7"); // over the 1
        QCOMPARE(view->grid()->cell("S", "红").data().toString(), QString("7"));
        for (const char* n : {"120", "3", "4", "5", "6"})
            typeInGrid(n);
        QTRY_VERIFY(field<QLineEdit>(&form, SlipEntryControls::price)->hasFocus());
        QCOMPARE(field<QLineEdit>(&form, SlipEntryControls::quantity)->text(), QString("145"));
        QCOMPARE(view->grid()->index(2, 3).data().toString(), QString("145"));

        QTest::keyClicks(QApplication::focusWidget(), "35");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(form.lines().size(), 1);
        QCOMPARE(form.lines().first().quantity, 145);
        QCOMPARE(form.lines().first().models.size(), 6);

        MessageBox::queueAnswer(true);
        field<QPushButton>(&form, SlipEntryControls::confirm)->click();
        s_expected << QStringLiteral("确定保存货单录入数据");
        QVERIFY(MessageBox::lastText().startsWith("货单已保存，单据号：H-"));
        s_expected << MessageBox::lastText();
        QCOMPARE(Sql::scalar("SELECT KC FROM SP_INFO WHERE BH = 'F1'").toDouble(), 145.0);
        QCOMPARE(Sql::scalar("SELECT KC FROM XHKCMX_TAB WHERE SPBH = 'F1' AND XHMC = 'S' AND SBMC = '红'").toDouble(),
                 7.0);
        QCOMPARE(Sql::scalar("SELECT KC FROM XHKCMX_TAB WHERE SPBH = 'F1' AND XHMC = 'L' AND SBMC = '蓝'").toDouble(),
                 6.0);
        QCOMPARE(shop.count("JTHXHMX_TAB", "SPBH = 'F1' AND SL > 0"), 6);
        QCOMPARE(Sql::scalar("SELECT SUM(SL) FROM JTHXHMX_TAB WHERE SPBH = 'F1'").toInt(), 145);

        // The slip query's "打印价签": one tag per piece received, by size and colour.
        THuoDanCXForm query;
        query.show();
        click(&query, "tagButton");
        QCOMPARE(query.tagWindow()->lines().size(), 6);
        QCOMPARE(query.tagWindow()->lines().first().tag.size, QString("S"));
        QCOMPARE(query.tagWindow()->lines().first().count, 7);
        QCOMPARE(PriceTags::expand(query.tagWindow()->lines()).size(), 145);
        query.tagWindow()->close();
    }

    // A count corrects its models in the same grid; the goods' count follows their sum.
    void countCorrectedThroughTheGrid()
    {
        TestShop shop;
        styleF1(shop, 2);
        Sql::exec("UPDATE XHKCMX_TAB SET KC = 2");
        Sql::exec("UPDATE SP_INFO SET KC = 8");
        TKuCunPDForm form;
        activate(&form);
        scan(&form, StocktakeControls::code, "6901");
        SizeColourGrid* grid = form.sizeColourView()->grid();
        QCOMPARE(grid->sizes(), QStringList({"S", "M"}));
        QCOMPARE(grid->index(2, 2).data().toString(), QString("8"));
        QVERIFY(grid->setData(grid->cell("M", "蓝"), "5"));
        QCOMPARE(field<QLineEdit>(&form, StocktakeControls::count)->text(), QString("11"));
        QTest::keyClick(field<QLineEdit>(&form, StocktakeControls::count), Qt::Key_Return);
        field<QPushButton>(&form, StocktakeControls::endCount)->click();
        expectLast("盘点成功");
        QCOMPARE(Sql::scalar("SELECT KC FROM SP_INFO WHERE BH = 'F1'").toDouble(), 11.0);
        QCOMPARE(Sql::scalar("SELECT KC FROM XHKCMX_TAB WHERE XHMC = 'M' AND SBMC = '蓝'").toDouble(), 5.0);
    }

    // The model rows and the size × colour grid are two views of one set of quantities: a
    // figure typed into either shows in the other at once, the goods' quantity is their sum,
    // and the slip or the count writes each model's row and stock.
    void modelRowsAndGridAgree_data()
    {
        QTest::addColumn<bool>("count");
        QTest::addColumn<bool>("intoRows"); // typed into the model rows, else into the grid
        QTest::newRow("slip, model rows") << false << true;
        QTest::newRow("slip, size × colour grid") << false << false;
        QTest::newRow("count, model rows") << true << true;
        QTest::newRow("count, size × colour grid") << true << false;
    }
    void modelRowsAndGridAgree()
    {
        QFETCH(bool, count);
        QFETCH(bool, intoRows);
        TestShop shop;
        styleF1(shop, 2);
        Sql::exec("UPDATE XHKCMX_TAB SET KC = 2");
        Sql::exec("UPDATE SP_INFO SET KC = 8");
        const QMap<QPair<QString, QString>, int> typed{
            {{"S", "红"}, 5}, {{"S", "蓝"}, 0}, {{"M", "红"}, 12}, {{"M", "蓝"}, 3}};
        TJinTuiHuoRLForm slip;
        TKuCunPDForm stocktake;
        QDialog* form = count ? static_cast<QDialog*>(&stocktake) : &slip;
        activate(form);
        scan(form, count ? StocktakeControls::code : SlipEntryControls::code, "6901");
        auto* rows = field<QTableView>(form, count ? "DBGrid3" : "DBGrid1");
        auto* grid = field<SizeColourView>(form, "sizeColourGrid");
        // Enter on the code goes on to the goods' quantity; Tab reaches both views from there.
        QList<QWidget*> tabs{field<QLineEdit>(form, count ? StocktakeControls::count : SlipEntryControls::quantity)};
        if (!count)
            tabs << field<QLineEdit>(form, SlipEntryControls::price);
        tabs << rows << grid;
        QTRY_VERIFY(tabs.first()->hasFocus());
        for (int t = 1; t < tabs.size(); ++t) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(tabs.at(t)->hasFocus(), qPrintable(QString::number(t)));
        }
        QAbstractItemModel* rowModel = rows->model();
        QCOMPARE(rowModel->headerData(0, Qt::Horizontal).toString(), QString(count ? "型号" : "商品型号"));
        QCOMPARE(rowModel->headerData(1, Qt::Horizontal).toString(), QString("色标"));
        QCOMPARE(rowModel->headerData(2, Qt::Horizontal).toString(), QString("数量"));
        QCOMPARE(rowModel->rowCount(), 4);
        for (int r = 0; r < rowModel->rowCount(); ++r) {
            const QString size = rowModel->index(r, 0).data().toString();
            const QString colour = rowModel->index(r, 1).data().toString();
            QVERIFY(!(rowModel->flags(rowModel->index(r, 0)) & Qt::ItemIsEditable));
            QVERIFY(!(rowModel->flags(rowModel->index(r, 1)) & Qt::ItemIsEditable));
            QVERIFY(typed.contains({size, colour}));
            const int quantity = typed.value({size, colour});
            const QModelIndex cell = grid->grid()->cell(size, colour);
            QTableView* into = intoRows ? rows : static_cast<QTableView*>(grid);
            into->setCurrentIndex(intoRows ? rowModel->index(r, 2) : cell);
            typeIntoCell(into, QString::number(quantity));
            QCOMPARE(rowModel->index(r, 2).data().toInt(), quantity);
            QCOMPARE(cell.data().toInt(), quantity);
        }
        auto* total = field<QLineEdit>(form, count ? StocktakeControls::count : SlipEntryControls::quantity);
        QCOMPARE(total->text(), QString("20"));
        QCOMPARE(grid->grid()->total(), 20.0);

        if (count) {
            QTest::keyClick(total, Qt::Key_Return);
            field<QPushButton>(form, StocktakeControls::endCount)->click();
            s_expected << QStringLiteral("盘点成功");
        } else {
            keyIn(form, SlipEntryControls::price, "35");
            QTest::keyClick(field<QLineEdit>(form, SlipEntryControls::price), Qt::Key_Return);
            QCOMPARE(slip.lines().size(), 1);
            MessageBox::queueAnswer(true);
            field<QPushButton>(form, SlipEntryControls::confirm)->click();
            s_expected << QStringLiteral("确定保存货单录入数据") << MessageBox::lastText();
        }
        // A slip adds to the stock; a count replaces it.
        const QString rowsWritten = count ? "SELECT SUM(PDSL) FROM PDMX_TAB WHERE XHMC = ? AND SBMC = ?"
                                          : "SELECT SUM(SL) FROM JTHXHMX_TAB WHERE XHMC = ? AND SBMC = ?";
        for (auto i = typed.cbegin(); i != typed.cend(); ++i) {
            const QVariantList model{i.key().first, i.key().second};
            QCOMPARE(Sql::scalar(rowsWritten, model).toInt(), i.value());
            QCOMPARE(Sql::scalar("SELECT KC FROM XHKCMX_TAB WHERE XHMC = ? AND SBMC = ?", model).toInt(),
                     count ? i.value() : 2 + i.value());
        }
        QCOMPARE(Sql::scalar("SELECT KC FROM SP_INFO WHERE BH = 'F1'").toInt(), count ? 20 : 28);
    }

    // A figure still being typed, in either view, counts when "保存" is pressed without Enter.
    void slipSavesAFigureStillBeingTyped_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("model rows") << "DBGrid1";
        QTest::newRow("size × colour grid") << "sizeColourGrid";
    }
    void slipSavesAFigureStillBeingTyped()
    {
        QFETCH(QString, view);
        TestShop shop;
        styleF1(shop, 2);
        TJinTuiHuoRLForm form;
        activate(&form);
        scan(&form, SlipEntryControls::code, "6901");
        keyIn(&form, SlipEntryControls::price, "35");
        auto* into = field<QTableView>(&form, qPrintable(view));
        const SlipModelRow& first = form.modelGrid()->rows().first();
        const QModelIndex cell = view == "DBGrid1"
                                     ? into->model()->index(0, 2)
                                     : form.sizeColourView()->grid()->cell(first.modelName, first.colourName);
        into->setFocus();
        into->setCurrentIndex(cell);
        QTest::keyClick(into, Qt::Key_F2);
        typeText(QApplication::focusWidget(), "4");
        QCOMPARE(form.modelGrid()->sum(), 0); // not yet in the rows
        field<QPushButton>(&form, SlipEntryControls::saveLine)->click();
        QCOMPARE(form.lines().size(), 1);
        QCOMPARE(form.lines().first().quantity, 4);
        QCOMPARE(form.lines().first().models.first().quantity, 4);
    }

    // A tag in PDF: a scanner (zbarimg, when installed) reads its barcode back, and the bars
    // drawn are exactly the encoded symbol's.
    void tagBarcodeReadsBack_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("symbology");
        QTest::newRow("EAN-13") << "2000000010014"
                                << "EAN-13";
        QTest::newRow("Code 128") << "A-100/7"
                                  << "CODE-128";
    }
    void tagBarcodeReadsBack()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, symbology);
        const PriceTag tag{"1001", "纯棉衬衫", "M", "蓝", barcode, 128, 102.4};
        TagLayout layout;
        layout.widthMm = 50;
        layout.heightMm = 30;

        const QImage image = PriceTagPainter::render(tag, layout, "一号店", 300);
        const BarcodeSymbol symbol = BarcodeSymbol::encode(barcode);
        QCOMPARE(barsAlong(image, int(image.height() * 0.75)), symbol.pattern());

        QTemporaryDir dir;
        const QString pdf = dir.filePath("tags.pdf");
        QVERIFY(PriceTagPainter::writePdf(pdf, {tag, tag}, layout, "一号店"));
        const QString zbar = QStandardPaths::findExecutable("zbarimg");
        const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
        if (zbar.isEmpty() || pdftoppm.isEmpty())
            QSKIP("zbarimg or pdftoppm is not installed; the drawn bars were compared above");
        QProcess raster;
        raster.start(pdftoppm, {"-r", "300", "-gray", "-png", pdf, dir.filePath("page")});
        QVERIFY(raster.waitForFinished(60000));
        QCOMPARE(raster.exitCode(), 0);
        QVERIFY(QFile::exists(dir.filePath("page-2.png"))); // one page per tag
        QProcess scan;
        scan.start(zbar, {"-q", dir.filePath("page-1.png")});
        QVERIFY(scan.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(scan.readAllStandardOutput()).trimmed(), symbology + ":" + barcode);
    }

    // The settings window offers the common label sizes; any other typed size is "自定义".
    void tagSettingsOfferCommonSizes()
    {
        TagLayout start;
        start.widthMm = 33;
        start.heightMm = 21;
        TagSettingsDialog dialog(start);
        auto* size = field<QComboBox>(&dialog, "tagSize");
        QCOMPARE(size->currentText(), QString("自定义"));
        size->setCurrentIndex(size->findText("50×30 mm"));
        QCOMPARE(dialog.layout().widthMm, 50.0);
        QCOMPARE(dialog.layout().heightMm, 30.0);
        field<QDoubleSpinBox>(&dialog, "heightMm")->setValue(40);
        QCOMPARE(size->currentText(), QString("自定义"));
        field<QDoubleSpinBox>(&dialog, "widthMm")->setValue(60);
        QCOMPARE(size->currentText(), QString("60×40 mm"));
        field<QCheckBox>(&dialog, "showMemberPrice")->setChecked(false);
        QVERIFY(!dialog.layout().showMemberPrice);
    }

    // Tags for a goods without a barcode: it is given an in-store one, and the tag window
    // writes the PDF in the layout kept for this till.
    void tagWindowGivesInStoreBarcodes()
    {
        TestShop shop;
        QTemporaryDir dir;
        LocalSettings::setFile(dir.filePath("retail-pos.ini"));
        sizesAndColours();
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, KC, LSJ, QYBH) VALUES ('1001', '', '衬衫', 0, 99, 0)");
        SizeColourModels::create(shop.db(), "1001", SizeColourModels::sizes(shop.db()).mid(0, 1),
                                 SizeColourModels::colours(shop.db()));
        PriceTagForm form;
        form.addGoods("1001");
        QCOMPARE(form.lines().size(), 2);
        auto* table = field<QTableWidget>(&form, "tagLines");
        table->item(1, 6)->setText("3");
        QCOMPARE(form.lines().at(1).count, 3);

        MessageBox::queueAnswer(false); // no barcode: do not print
        QVERIFY(!form.exportPdf(dir.filePath("none.pdf")));
        expectLast("商品1001没有条形码，价签上将没有条码（可先“生成店内码”）。继续打印吗？");

        table->setCurrentCell(0, 0);
        form.onGiveBarcode();
        expectLast("商品“1001”的店内条码为 2000000010014");
        QCOMPARE(Sql::scalar("SELECT TXM FROM SP_INFO WHERE BH = '1001'").toString(), QString("2000000010014"));
        QCOMPARE(form.lines().at(1).tag.barcode, QString("2000000010014"));
        QVERIFY(form.exportPdf(dir.filePath("tags.pdf")));
        QVERIFY(QFileInfo(dir.filePath("tags.pdf")).size() > 0);
        LocalSettings::setFile(QString());
    }
};

QTEST_MAIN(TestSizesTagsForms)
#include "tst_sizes_tags_forms.moc"
