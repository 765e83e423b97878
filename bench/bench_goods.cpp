// Figures of the goods catalogue: showing the window (tree of 500 categories and 100,000
// goods, drop-down lists) and importing a 10,000-row workbook.
#include "support/BenchData.h"
#include "support/Samples.h"

#include "data/BaseInfoDMUnit.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "goods/GoodsImporter.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/forms/catalogue/ShangPinUnit.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Showing the catalogue rebuilds its tree and lists every time.
void BM_ShowCatalogue(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString home = BenchData::freshCopy(BenchData::fullShopHome(), dir.path());
    ShopDatabase::open(ShopDatabase::databasePath(home), ShopDatabase::OpenMode::ExistingOnly);
    {
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        Samples samples;
        int nodes = 0;
        for (auto _ : state) {
            form.hide();
            timed(samples, [&] {
                form.show();
                QApplication::processEvents();
            });
            nodes = form.tree()->topLevelItem(0)->childCount();
        }
        samples.report(state);
        state.counters["top_categories"] = nodes;
    }
    ShopDatabase::close();
}
BENCHMARK(BM_ShowCatalogue)->Iterations(10)->Unit(benchmark::kMillisecond);

bool writeWorkbook(const QString& path, int rows, const QString& prefix)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    auto add = [&](const QString& name, const QByteArray& bytes) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        file.write(bytes);
        file.close();
        return true;
    };
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    auto text = [](const char* ref, int row, const QString& value) {
        return QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
            .arg(ref)
            .arg(row)
            .arg(value)
            .toUtf8();
    };
    auto number = [](const char* ref, int row, double value) {
        return QStringLiteral("<c r=\"%1%2\"><v>%3</v></c>").arg(ref).arg(row).arg(value).toUtf8();
    };
    sheet +=
        "<row r=\"1\">" + text("A", 1, QStringLiteral("商品类别")) + text("I", 1, QStringLiteral("进货价")) + "</row>";
    for (int r = 2; r <= rows + 1; ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r).toUtf8();
        sheet += text("A", r, QStringLiteral("类别%1").arg(1 + r % 500));
        sheet += text("B", r, QStringLiteral("%1%2").arg(prefix).arg(r, 6, 10, QLatin1Char('0')));
        sheet += text("C", r, QStringLiteral("导入商品%1").arg(r));
        sheet += text("D", r, QStringLiteral("69%1").arg(r, 11, 10, QLatin1Char('0')));
        sheet += text("E", r, QStringLiteral("XL"));
        sheet += text("F", r, QStringLiteral("件"));
        sheet += number("G", r, r % 30);
        sheet += number("H", r, 19.9 + r % 100);
        sheet += number("I", r, 9.5 + r % 50);
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    const bool ok = add(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    zip.close();
    return ok && zip.getZipError() == ZIP_OK;
}

// Reading and importing 10,000 rows into the full shop (100,000 goods already there).
void BM_Import10000Rows(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString home = BenchData::freshCopy(BenchData::fullShopHome(), dir.path());
    ShopDatabase::open(ShopDatabase::databasePath(home), ShopDatabase::OpenMode::ExistingOnly);
    Samples samples;
    int run = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("import%1.xlsx").arg(run));
        if (!writeWorkbook(path, 10000, QStringLiteral("IMP%1-").arg(run++))) {
            state.SkipWithError("cannot write the workbook");
            break;
        }
        ImportResult result;
        timed(samples, [&] { result = GoodsImporter::importFile(path, Sql::db()); });
        if (result.imported != 10000) {
            state.SkipWithError(result.message.toStdString().c_str());
            break;
        }
    }
    samples.report(state);
    ShopDatabase::close();
}
BENCHMARK(BM_Import10000Rows)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return runBenchmarks<QApplication>(argc, argv);
}
