/*
 * Gives the windows named accessors for shared reference tables held by a DataModule registered as
 * "TBaseInfoDM". Each accessor looks its table up through table() by the same name, so adding a
 * table means one more line of the same form.
 */
#pragma once

#include "data/DataModule.h"

// Reference data shared by every window: dictionaries, staff, card fees, parameters.
class TBaseInfoDM : public DataModule
{
    Q_OBJECT

public:
    // Uses the "myodbc" connection unless another is passed.
    explicit TBaseInfoDM(QObject* parent = nullptr, const QString& connection = QStringLiteral("myodbc"))
        : DataModule(QStringLiteral("TBaseInfoDM"), parent, connection)
    {
    }

    TableObject* TB_GYS() const { return table(QStringLiteral("TB_GYS")); }
    TableObject* TB_DW() const { return table(QStringLiteral("TB_DW")); }
    TableObject* TB_SB() const { return table(QStringLiteral("TB_SB")); }
    TableObject* TB_XH() const { return table(QStringLiteral("TB_XH")); }
    TableObject* TB_XFSM() const { return table(QStringLiteral("TB_XFSM")); }
    TableObject* TB_SJ() const { return table(QStringLiteral("TB_SJ")); }
    TableObject* TB_QY() const { return table(QStringLiteral("TB_QY")); }
    TableObject* TB_SERVER() const { return table(QStringLiteral("TB_SERVER")); }
    TableObject* TB_STAFF() const { return table(QStringLiteral("TB_STAFF")); }
    TableObject* TB_KFKTC() const { return table(QStringLiteral("TB_KFKTC")); }
    TableObject* TB_PARAMS() const { return table(QStringLiteral("TB_PARAMS")); }
};
