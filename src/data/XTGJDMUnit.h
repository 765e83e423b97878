/*
 * Data module registered as "TXTGJDM" on the given connection; TB_OP looks up that module's table
 * by name.
 */
#pragma once

#include "data/DataModule.h"

// Operators and the system tools' data.
class TXTGJDM : public DataModule
{
    Q_OBJECT

public:
    explicit TXTGJDM(QObject* parent = nullptr, const QString& connection = QStringLiteral("myodbc"))
        : DataModule(QStringLiteral("TXTGJDM"), parent, connection)
    {
    }

    TableObject* TB_OP() const { return table(QStringLiteral("TB_OP")); }
};
