/*
 * Turns price tags into pixels. paint lays out one tag in a rectangle as stacked text bands above
 * a barcode. print, writePdf and render each prepare a device at the tag's own size in millimetres
 * and call paint with that device's resolution. Every size inside a tag comes from dpi and the
 * tag's height, so a label printer, a PDF and an image get the same layout. Output with several
 * tags goes through printPages, which starts a new page before every tag but the first.
 */
#include "goods/forms/tags/PriceTagPainter.h"

#include "common/TextFormat.h"
#include "common/forms/ReportPrinter.h"
#include "goods/BarcodeSymbol.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>
#include <functional>

namespace {

// Draws a line of text in the band at y, height h, centred; returns the band's bottom.
double textBand(QPainter& p, const QRectF& rect, double y, double h, const QString& text, bool bold,
                double sizeFactor = 0.8)
{
    // An empty text or a band with no height takes no space, so absent lines (no shop name, no
    // size or colour) let the next band move up.
    if (text.isEmpty() || h <= 0)
        return y;
    QFont font = p.font();
    // The glyphs fill sizeFactor of the band: a 30 px band at the default 0.8 gives a 24 px font.
    // The floor of 1 keeps tiny bands from asking for a zero font size.
    font.setPixelSize(std::max(1, int(h * sizeFactor)));
    font.setBold(bold);
    p.setFont(font);
    // Text wider than the tag is cut with an ellipsis rather than wrapped, so each band keeps its
    // height.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    p.drawText(QRectF(rect.left(), y, rect.width(), h), Qt::AlignHCenter | Qt::AlignVCenter, shown);
    return y + h;
}

// The bars fill the band's width less the quiet zones, in whole device pixels per module
// where the device has enough of them (sharp edges read best).
void drawBarcode(QPainter& p, const QRectF& band, const BarcodeSymbol& symbol)
{
    const int modules = int(symbol.modules().size()) + 2 * symbol.quietZone();
    double module = band.width() / modules;
    // Example: 95 modules plus 2×10 quiet modules in a 300 px band give 2.6 px, floored to 2. The
    // 190 px of bars are centred 55 px from the left. Below 1 px per module the fraction is kept,
    // or the bars would vanish.
    if (module >= 1)
        module = std::floor(module);
    const double width = module * symbol.modules().size();
    const double left = band.left() + (band.width() - width) / 2;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QVector<bool>& bars = symbol.modules();
    // Runs of consecutive dark modules are drawn as one rectangle, so adjacent bars leave no
    // hairline seams between them.
    for (int i = 0; i < bars.size();) {
        if (!bars.at(i)) {
            ++i;
            continue;
        }
        int run = i;
        while (run < bars.size() && bars.at(run))
            ++run;
        p.drawRect(QRectF(left + i * module, band.top(), (run - i) * module, band.height()));
        i = run;
    }
    p.restore();
}

// Returns false as soon as the device refuses a new page; the tags drawn so far stay on their
// pages. An empty list draws nothing and returns true.
bool printPages(QPainter& painter, double dpi, const QRectF& page, const QList<PriceTag>& tags, const TagLayout& layout,
                const QString& shopName, const std::function<bool()>& newPage)
{
    for (int i = 0; i < tags.size(); ++i) {
        if (i > 0 && !newPage())
            return false;
        PriceTagPainter::paint(painter, page, dpi, tags.at(i), layout, shopName);
    }
    return true;
}

QPageLayout tagPage(const TagLayout& layout)
{
    // The label's own size, never rounded to a paper size that happens to be close.
    return QPageLayout(
        QPageSize(QSizeF(layout.widthMm, layout.heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

namespace PriceTagPainter {

void paint(QPainter& p, const QRectF& rect, double dpi, const PriceTag& tag, const TagLayout& layout,
           const QString& shopName)
{
    // Pixels per millimetre: at 203 dpi about 7.99. The margins are 1.5 mm at the sides and 1 mm
    // at the top and bottom.
    const double mm = dpi / 25.4;
    const QRectF area = rect.adjusted(1.5 * mm, 1 * mm, -1.5 * mm, -1 * mm);
    p.save();
    p.setPen(Qt::black);
    p.setFont(ReportPrinter::printFont(8)); // sized per line below
    p.setRenderHint(QPainter::Antialiasing, false);

    // Text lines share the upper part, the barcode the rest: a line is about 1/9 of the tag.
    const double line = area.height() / 9;
    double y = area.top();
    if (layout.showShopName)
        y = textBand(p, area, y, line, shopName, false);
    y = textBand(p, area, y, line * 1.1, tag.goodsName, true);
    QStringList facts;
    if (!tag.size.isEmpty())
        facts << QStringLiteral("尺码:%1").arg(tag.size);
    if (!tag.colour.isEmpty())
        facts << QStringLiteral("颜色:%1").arg(tag.colour);
    y = textBand(p, area, y, line, facts.join(QStringLiteral("  ")), false);
    y = textBand(p, area, y, line * 1.5, QStringLiteral("零售价:￥%1").arg(TextFormat::amountText(tag.price)), true);
    if (layout.showMemberPrice && tag.memberPrice)
        y = textBand(p, area, y, line, QStringLiteral("会员价:￥%1").arg(TextFormat::amountText(*tag.memberPrice)),
                     false);

    const BarcodeSymbol symbol = BarcodeSymbol::encode(tag.barcode);
    // A barcode that cannot be encoded leaves out both the bars and the digits.
    if (symbol.valid()) {
        const double digits = line;
        const QRectF bars(area.left(), y + 0.5 * mm, area.width(), area.bottom() - digits - y - 0.5 * mm);
        // When the text bands already reach the digits band, the bars are skipped, but the digits
        // are still written.
        if (bars.height() > 0)
            drawBarcode(p, bars, symbol);
        textBand(p, area, area.bottom() - digits, digits, symbol.code(), false, 0.9);
    }
    p.restore();
}

bool print(QPrinter* printer, const QList<PriceTag>& tags, const TagLayout& layout, const QString& shopName)
{
    // With a full page the coordinates start at the paper's edge, not at the printable area, so
    // the tag lines up with the label stock.
    printer->setFullPage(true);
    printer->setPageLayout(tagPage(layout));
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRectF page = printer->pageLayout().fullRectPixels(printer->resolution());
    const bool ok = printPages(painter, printer->resolution(), page, tags, layout, shopName,
                               [printer] { return printer->newPage(); });
    painter.end();
    return ok;
}

bool writePdf(const QString& path, const QList<PriceTag>& tags, const TagLayout& layout, const QString& shopName)
{
    QPdfWriter writer(path);
    // 600 dpi gives sharp bars in the PDF, since drawBarcode floors each module to whole device
    // pixels.
    writer.setResolution(600);
    writer.setPageLayout(tagPage(layout));
    writer.setCreator(QStringLiteral("retail-pos"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRectF page = writer.pageLayout().fullRectPixels(writer.resolution());
    const bool ok =
        printPages(painter, writer.resolution(), page, tags, layout, shopName, [&writer] { return writer.newPage(); });
    // end() is called even when a page failed, so the file is finished either way; both must
    // succeed for true.
    return painter.end() && ok;
}

QImage render(const PriceTag& tag, const TagLayout& layout, const QString& shopName, double dpi)
{
    // Example: a 40 mm width at 300 dpi is 40/25.4×300 ≈ 472.4, rounded to 472 px.
    const QSize size(int(std::lround(layout.widthMm / 25.4 * dpi)), int(std::lround(layout.heightMm / 25.4 * dpi)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Dots per metre is dpi/0.0254 (300 dpi → 11811), so viewers see the image at its physical
    // size.
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    QPainter p(&image);
    paint(p, QRectF(QPointF(0, 0), QSizeF(size)), dpi, tag, layout, shopName);
    return image;
}

} // namespace PriceTagPainter
