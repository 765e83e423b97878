#pragma once

#include "data/SchemaDef.h"

#include <QByteArray>
#include <QVariant>

// The rows of an upload written straight into compact JSON text, value by value as
// WireValues::toJson converts them and byte for byte as QJsonDocument writes them, without
// building a QJsonArray of QJsonValues first: a batch of a thousand rows costs a fraction.
class JsonRows
{
public:
    void beginRow();
    void add(const QVariant& value, ColumnType type);
    void endRow();
    // "[[...],[...]]"
    QByteArray text() const { return m_text + ']'; }
    bool isEmpty() const { return m_rows == 0; }

private:
    void addString(const QString& text);
    void addDouble(double value);

    QByteArray m_text = QByteArray("[");
    int m_rows = 0;
    bool m_rowEmpty = true;
};
