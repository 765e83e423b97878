#pragma once

// The formats behind SpreadsheetReader: each gives the cells of its first sheet to the
// reader, which applies the shape and the caps. Internal to the reader.
#include "goods/SpreadsheetReader.h"

#include <QString>
#include <functional>
#include <memory>

namespace SpreadsheetReader {

inline void fail(Failure* failure, Failure::Kind kind, const QString& text)
{
    if (failure) {
        failure->kind = kind;
        failure->text = text;
    }
}

// A cell past the cap, cut to one character more than the cap.
inline void capCell(QString* text)
{
    if (text->size() > Limits::MaxCellChars) {
        text->truncate(Limits::MaxCellChars);
        *text += QChar(0x2026);
    }
}

// Called with every non-empty cell in row order; false stops the scan.
using CellVisitor = std::function<bool(int row, int column, const QString& text)>;

// One format's cells. scan() may run twice over the same source.
class CellSource
{
public:
    virtual ~CellSource() = default;
    // False with failure->kind None when progress asked to stop.
    virtual bool open(Failure* failure, const Progress& progress) = 0;
    virtual Outcome scan(const CellVisitor& visit, Failure* failure) = 0;
};

std::unique_ptr<CellSource> xlsxSource(const QString& path);
std::unique_ptr<CellSource> xlsSource(const QString& path);
std::unique_ptr<CellSource> textSource(const QString& path);

} // namespace SpreadsheetReader
