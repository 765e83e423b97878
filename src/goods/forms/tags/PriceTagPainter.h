#pragma once

#include "goods/PriceTags.h"

#include <QImage>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QRectF;

// Draws price tags: the shop's name, the goods' name, size and colour, the price (and the
// member price), and the barcode with its digits underneath. One tag is one page of the
// tag's own size, as a label printer feeds them.
namespace PriceTagPainter {

// One tag into rect (device pixels) of a device with dpi dots per inch.
void paint(QPainter& painter, const QRectF& rect, double dpi, const PriceTag& tag, const TagLayout& layout,
           const QString& shopName);

// The tags on the printer (also the preview's), one page each; the printer takes the tag's
// page size. False when the printer could not be started.
bool print(QPrinter* printer, const QList<PriceTag>& tags, const TagLayout& layout, const QString& shopName);
// The same into a PDF file. False when the file could not be written.
bool writePdf(const QString& path, const QList<PriceTag>& tags, const TagLayout& layout, const QString& shopName);
// One tag as an image at dpi, white background.
QImage render(const PriceTag& tag, const TagLayout& layout, const QString& shopName, double dpi);

} // namespace PriceTagPainter
