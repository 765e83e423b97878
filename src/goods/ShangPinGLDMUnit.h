#pragma once

#include "data/DataModule.h"

// Goods, categories, model stock, purchase and return slips, stocktaking.
class TShangPinGLDM : public DataModule
{
    Q_OBJECT

public:
    explicit TShangPinGLDM(QObject* parent = nullptr, const QString& connection = QStringLiteral("myodbc"))
        : DataModule(QStringLiteral("TShangPinGLDM"), parent, connection)
    {
    }

    TableObject* TB_SPFL() const { return table(QStringLiteral("TB_SPFL")); }
    TableObject* TB_SP_INFO() const { return table(QStringLiteral("TB_SP_INFO")); }
    TableObject* TB_XHKCMX() const { return table(QStringLiteral("TB_XHKCMX")); }
    TableObject* TB_JTH() const { return table(QStringLiteral("TB_JTH")); }
    TableObject* TB_JTHMX() const { return table(QStringLiteral("TB_JTHMX")); }
    TableObject* TB_JTHXHMX() const { return table(QStringLiteral("TB_JTHXHMX")); }
    TableObject* TB_PDJL() const { return table(QStringLiteral("TB_PDJL")); }
    TableObject* TB_PDMX() const { return table(QStringLiteral("TB_PDMX")); }
};
