/*
 * Gives the TShouYinDM data module on a connection, handing out its TB_SYJL receipt table and
 * TB_SPMX lines table by name.
 */
#pragma once

#include "data/DataModule.h"

// Receipts and their goods lines.
class TShouYinDM : public DataModule
{
    Q_OBJECT

public:
    explicit TShouYinDM(QObject* parent = nullptr, const QString& connection = QStringLiteral("myodbc"))
        : DataModule(QStringLiteral("TShouYinDM"), parent, connection)
    {
    }

    TableObject* TB_SYJL() const { return table(QStringLiteral("TB_SYJL")); }
    TableObject* TB_SPMX() const { return table(QStringLiteral("TB_SPMX")); }
};
