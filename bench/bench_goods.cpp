// Figures of the goods catalogue, through the real window (offscreen): its first showing as
// a new window and its later showings, on the full shop (500 categories, 100,000 goods) and
// on a real small one (20 categories, 1,000 goods), opening one category, and importing a
// 10,000-row workbook.
#include "support/BenchData.h"
#include "support/Painted.h"
#include "support/Samples.h"
#include "support/WindowBenchMain.h"

#include "data/BaseInfoDMUnit.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "goods/GoodsImporter.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/forms/catalogue/ShangPinUnit.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// The catalogue with its data modules, as the program makes it.
struct Catalogue
{
    TShangPinGLDM goods;
    TBaseInfoDM base;
    // Declared after goods and base, so both exist before the form is given their addresses;
    // members are destroyed in reverse order, so the form goes first.
    TShangPinForm form{&goods, &base};
};

// Set by the 100k benchmarks and read by the 1k ones registered after them; a value of 0 means the
// 100k figure was not taken, and the ratio goal is then skipped.
double g_laterShow100k = 0;
double g_firstShow100k = 0;

// Makes and destroys a new Catalogue in each iteration with timing paused, so only the first
// showAndPaint of a fresh window is timed; returns the median of those samples in milliseconds.
double firstShow(benchmark::State& state, const QString& home)
{
    // Kept in scope until the function returns, so it lasts through every iteration.
    BenchData::OpenCopy shop(home);
    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalogue = std::make_unique<Catalogue>();
        state.ResumeTiming();
        timed(samples, [&] { showAndPaint(catalogue->form); });
        state.PauseTiming();
        catalogue.reset();
        state.ResumeTiming();
    }
    samples.report(state);
    return samples.medianMs();
}

void BM_CatalogueFirstShow_100k(benchmark::State& state)
{
    // Stored so that the 1k benchmark can hold its own median against it.
    g_firstShow100k = firstShow(state, BenchData::fullShopHome());
    Goals::millisecondsAtMost("catalogue first shown, 100k goods (median)", g_firstShow100k, 250);
}
BENCHMARK(BM_CatalogueFirstShow_100k)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_CatalogueFirstShow_1k(benchmark::State& state)
{
    const double median = firstShow(state, BenchData::smallShopHome());
    // The median > 0 test keeps the division defined; for example, 180 ms over 150 ms gives 1.2,
    // which is within 1.5.
    if (median > 0 && g_firstShow100k > 0)
        Goals::ratioAtMost("catalogue first shown, 100k goods / 1k goods", g_firstShow100k / median, 1.5);
}
BENCHMARK(BM_CatalogueFirstShow_1k)->Iterations(10)->Unit(benchmark::kMillisecond);

// Shows the window once without timing, then times each showing after a hide, so every sample is a
// later showing of the same form.
double laterShow(benchmark::State& state, const QString& home)
{
    BenchData::OpenCopy shop(home);
    Catalogue catalogue;
    showAndPaint(catalogue.form);
    Samples samples;
    for (auto _ : state) {
        catalogue.form.hide();
        timed(samples, [&] { showAndPaint(catalogue.form); });
    }
    samples.report(state);
    // Counts the children of the first top-level item, so the tree must have at least one
    // top-level item when the loop ends.
    state.counters["top_categories"] = catalogue.form.tree()->topLevelItem(0)->childCount();
    return samples.medianMs();
}

void BM_CatalogueShown_100k(benchmark::State& state)
{
    g_laterShow100k = laterShow(state, BenchData::fullShopHome());
    Goals::millisecondsAtMost("catalogue shown again, 100k goods (median)", g_laterShow100k, 150);
}
BENCHMARK(BM_CatalogueShown_100k)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_CatalogueShown_1k(benchmark::State& state)
{
    const double median = laterShow(state, BenchData::smallShopHome());
    if (median > 0 && g_laterShow100k > 0)
        Goals::ratioAtMost("catalogue shown, 100k goods / 1k goods", g_laterShow100k / median, 1.5);
}
BENCHMARK(BM_CatalogueShown_1k)->Iterations(20)->Unit(benchmark::kMillisecond);

double g_categoryOpened100k = 0;

// A category opened in the tree: its goods read and shown, its list filled.
double categoryOpened(benchmark::State& state, const QString& home)
{
    BenchData::OpenCopy shop(home);
    Catalogue catalogue;
    showAndPaint(catalogue.form);
    QTreeWidget* tree = catalogue.form.tree();
    Samples samples;
    // Picks which child of the first top-level item is opened; it advances once per iteration.
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        showAndPaint(catalogue.form); // a fresh tree: every category closed again
        catalogue.form.hide();
        showAndPaint(catalogue.form);
        // The modulo wraps the index over the categories; with 20 iterations and 500 categories,
        // children 0 to 19 are opened once each.
        QTreeWidgetItem* top = tree->topLevelItem(0)->child(i++ % tree->topLevelItem(0)->childCount());
        state.ResumeTiming();
        // processEvents is inside the timed span, so the work queued by selecting and expanding
        // the item is counted.
        timed(samples, [&] {
            tree->setCurrentItem(top);
            top->setExpanded(true);
            QApplication::processEvents();
        });
    }
    samples.report(state);
    return samples.medianMs();
}

void BM_CategoryOpened_100k(benchmark::State& state)
{
    g_categoryOpened100k = categoryOpened(state, BenchData::fullShopHome());
}
BENCHMARK(BM_CategoryOpened_100k)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_CategoryOpened_1k(benchmark::State& state)
{
    const double median = categoryOpened(state, BenchData::smallShopHome());
    if (median > 0 && g_categoryOpened100k > 0)
        Goals::ratioAtMost("category opened, 100k goods / 1k goods", g_categoryOpened100k / median, 1.5);
}
BENCHMARK(BM_CategoryOpened_1k)->Iterations(20)->Unit(benchmark::kMillisecond);

// Builds a minimal .xlsx as a zip that holds only one worksheet, with inline strings, so no
// shared-strings part is needed. Returns false if the zip cannot be created, if the sheet entry
// cannot be opened, or if the zip reports an error after closing.
bool writeWorkbook(const QString& path, int rows, const QString& prefix)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // Returns false only when the entry cannot be opened.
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
    // For example, text("B", 2, v) yields a cell with r="B2" and v as its inline text.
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
    // The header row fills only columns A and I.
    sheet +=
        "<row r=\"1\">" + text("A", 1, QStringLiteral("商品类别")) + text("I", 1, QStringLiteral("进货价")) + "</row>";
    // Data goes in rows 2 to rows+1, so 10,000 rows take rows 2 to 10,001.
    for (int r = 2; r <= rows + 1; ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r).toUtf8();
        // Categories cycle through 500 names: row 2 gives 类别3, row 499 gives 类别500 and row 500
        // gives 类别1.
        sheet += text("A", r, QStringLiteral("类别%1").arg(1 + r % 500));
        // The prefix and a six-digit row number form the goods number; in run 0, row 2 gives
        // IMP0-000002. The prefix changes with each run, so the numbers differ from one run to the
        // next.
        sheet += text("B", r, QStringLiteral("%1%2").arg(prefix).arg(r, 6, 10, QLatin1Char('0')));
        sheet += text("C", r, QStringLiteral("导入商品%1").arg(r));
        // "69" followed by the row padded to 11 digits makes a 13-digit code; row 2 gives
        // 6900000000002.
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
    // The result is true only if the sheet entry was written and the zip reports no error after
    // closing.
    return ok && zip.getZipError() == ZIP_OK;
}

// Reading and importing 10,000 rows into the full shop (100,000 goods already there).
void BM_Import10000Rows(benchmark::State& state)
{
    // Holds each run's workbook under its own name (import0.xlsx, import1.xlsx and so on) until
    // the benchmark returns.
    QTemporaryDir dir;
    BenchData::OpenCopy shop(BenchData::fullShopHome());
    Samples samples;
    int run = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("import%1.xlsx").arg(run));
        // Writing the workbook is outside timed, so the samples cover only the import. A failure
        // stops the loop.
        if (!writeWorkbook(path, 10000, QStringLiteral("IMP%1-").arg(run++))) {
            state.SkipWithError("cannot write the workbook");
            break;
        }
        ImportResult result;
        timed(samples, [&] { result = GoodsImporter::importFile(path, Sql::db()); });
        // Every one of the 10,000 rows must be imported; otherwise the importer's message becomes
        // the error and the loop stops.
        if (result.imported != 10000) {
            state.SkipWithError(result.message.toStdString().c_str());
            break;
        }
    }
    samples.report(state);
}
BENCHMARK(BM_Import10000Rows)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, "bench_goods");
}
