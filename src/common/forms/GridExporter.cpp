#include "common/forms/GridExporter.h"

#include "common/forms/MessageBox.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The value a cell holds: the number behind a number, else the text shown.
QVariant cell(const QAbstractItemModel& model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QVariant raw = model.data(index, Qt::EditRole);
    if (isNumber(raw))
        return raw;
    return model.data(index, Qt::DisplayRole).toString();
}

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(QLatin1Char('A').unicode() + (c - 1) % 26));
    return name;
}

QString xmlText(const QString& text)
{
    QString out = text.toHtmlEscaped();
    // Control characters are not allowed in the sheet's XML.
    for (QChar& ch : out) {
        if (ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    }
    return out;
}

QByteArray sheetXml(const QAbstractItemModel& model)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                 "<sheetData>");
    auto textCell = [](const QString& ref, const QString& text) {
        return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
            .arg(ref, xmlText(text));
    };
    xml += QStringLiteral("<row r=\"1\">");
    for (int c = 0; c < model.columnCount(); ++c)
        xml += textCell(columnName(c) + QLatin1Char('1'), model.headerData(c, Qt::Horizontal).toString());
    xml += QStringLiteral("</row>");
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString rowNumber = QString::number(r + 2);
        xml += QStringLiteral("<row r=\"%1\">").arg(rowNumber);
        for (int c = 0; c < model.columnCount(); ++c) {
            const QVariant v = cell(model, r, c);
            const QString ref = columnName(c) + rowNumber;
            if (isNumber(v))
                xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, QString::number(v.toDouble(), 'g', 15));
            else if (!v.toString().isEmpty())
                xml += textCell(ref, v.toString());
        }
        xml += QStringLiteral("</row>");
    }
    xml += QStringLiteral("</sheetData></worksheet>");
    return xml.toUtf8();
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

namespace GridExporter {

bool writeCsv(const QAbstractItemModel& model, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    QStringList lines;
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
        header << csvField(model.headerData(c, Qt::Horizontal).toString());
    lines << header.join(QLatin1Char(','));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QVariant v = cell(model, r, c);
            fields << (isNumber(v) ? QString::number(v.toDouble(), 'g', 15) : csvField(v.toString()));
        }
        lines << fields.join(QLatin1Char(','));
    }
    // A byte-order mark, so spreadsheet programs read the Chinese as UTF-8.
    file.write("\xEF\xBB\xBF");
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool writeXlsx(const QAbstractItemModel& model, const QString& path, QString* error)
{
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    {
        QuaZip zip(temp);
        if (!zip.open(QuaZip::mdCreate)) {
            setError(error, QStringLiteral("无法创建文件"));
            return false;
        }
        const QList<QPair<QString, QByteArray>> parts = {
            {QStringLiteral("[Content_Types].xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "</Types>"},
            {QStringLiteral("_rels/.rels"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
             "Target=\"xl/workbook.xml\"/></Relationships>"},
            {QStringLiteral("xl/workbook.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(model)},
        };
        for (const auto& part : parts) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first)) || file.write(part.second) < 0) {
                setError(error, QStringLiteral("无法写入文件"));
                return false;
            }
            file.close();
        }
        zip.close();
        if (zip.getZipError() != 0) {
            setError(error, QStringLiteral("无法写入文件"));
            return false;
        }
    }
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        setError(error, QStringLiteral("无法写入文件"));
        return false;
    }
    return true;
}

bool write(const QAbstractItemModel& model, const QString& path, QString* error)
{
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return writeXlsx(model, path, error);
    return writeCsv(model, path, error);
}

void exportWithDialog(QWidget* parent, const QAbstractItemModel& model, const QString& suggestedName)
{
    QString selectedFilter;
    QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("导出"), QDir::home().filePath(suggestedName + QStringLiteral(".xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"), &selectedFilter);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += selectedFilter.contains(QStringLiteral("csv")) ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    QString error;
    if (!write(model, path, &error))
        MessageBox::info(parent, QStringLiteral("导出失败：") + error);
}

} // namespace GridExporter
