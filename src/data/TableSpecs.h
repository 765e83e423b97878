#pragma once

#include "replication/UpState.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// How each table object numbers and marks its rows. One table of these specs drives every
// TableObject, so no window repeats the rules. A deleted row's tombstone is the schema's
// (Schema::tombstoneOf), which for replicated tables follows the replication contract.
struct TableSpec
{
    QString objectName; // TB_SP_INFO
    QString table;      // SP_INFO
    QString module;     // TShangPinGLDM
    int sequence = 0;   // OBJ_ID class taken after insert; 0: none
    QString numberColumn;
    bool mark = true; // set UP_STATE to "待更新" before every post
    QList<QPair<QString, QVariant>> defaults; // after-insert values
    bool branchDefault = false;               // QYBH of a new row is this shop's branch
};

namespace TableSpecs {

const QList<TableSpec>& all();
// A table object's TableSpec by its name; throws std::invalid_argument for an unknown name.
const TableSpec& find(const QString& objectName);

} // namespace TableSpecs
