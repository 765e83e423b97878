#pragma once

#include "data/DataModule.h"

// Goods, categories and model stock, edited in the catalogue. Slips and counts are written
// by their services (SlipService, Stocktake), which number them.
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
};
