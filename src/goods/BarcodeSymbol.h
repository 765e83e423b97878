#pragma once

#include <QString>
#include <QVector>

// A barcode encoded for printing: EAN-13 when the code is 13 digits with a valid check digit,
// Code 128 otherwise. The bars are the symbol's modules, dark or light, left to right,
// without quiet zones; whoever draws them chooses the width of a module.
class BarcodeSymbol
{
public:
    enum Kind { Ean13, Code128 };

    // Encodes the code; an empty code or one the symbology cannot hold gives a symbol that
    // is not valid(), with the reason in error().
    static BarcodeSymbol encode(const QString& code);

    bool valid() const { return !m_modules.isEmpty(); }
    Kind kind() const { return m_kind; }
    QString code() const { return m_code; }
    QString error() const { return m_error; }
    const QVector<bool>& modules() const { return m_modules; }
    // The modules as text, "1" dark and "0" light.
    QString pattern() const;
    // Modules to leave light on each side so a scanner finds the symbol's edges.
    int quietZone() const { return m_kind == Ean13 ? 11 : 10; }

private:
    Kind m_kind = Code128;
    QString m_code;
    QString m_error;
    QVector<bool> m_modules;
};
