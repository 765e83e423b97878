#pragma once

#include "data/TableObject.h"

#include <QHash>
#include <QObject>

// A data module owns the table objects that several windows share; it creates one
// TableObject for every table spec that names the module.
class DataModule : public QObject
{
    Q_OBJECT

public:
    DataModule(const QString& moduleName, QObject* parent, const QString& connection);

    TableObject* table(const QString& name) const;
    QString connectionName() const { return m_connection; }

private:
    QString m_connection;
    QHash<QString, TableObject*> m_tables;
};
