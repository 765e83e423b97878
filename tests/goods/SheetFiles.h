#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

// Small workbook files written at run time for the import tests.
namespace SheetFiles {

// An .xlsx package whose sheets hold the rows; texts go to the shared strings, texts
// starting with '#' become inline strings (without the '#'), numbers stay numbers.
bool writeXlsx(const QString& path, const QList<QList<QStringList>>& sheets, int activeTab = 0);

// CSV text (quoted where needed), UTF-8 or GB18030 bytes.
bool writeCsv(const QString& path, const QList<QStringList>& rows, bool gbk = false);

// An .xlsx package of one sheet whose <sheetData> is given as it stands; sharedStrings,
// when set, writes the shared-strings part itself (streamed, so it may be huge).
bool writeRawXlsx(const QString& path, const QByteArray& sheetData,
                  const std::function<bool(QIODevice*)>& sharedStrings = {});

// The same with the sheet's rows written by a function too, for parts of hundreds of MB.
bool writeStreamedXlsx(const QString& path, const std::function<bool(QIODevice*)>& sheetData,
                       const std::function<bool(QIODevice*)>& sharedStrings = {});

bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace SheetFiles
