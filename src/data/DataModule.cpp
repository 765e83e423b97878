/*
 * Builds a named module holding one table object for each spec whose module matches, then hands
 * them out by object name and refuses unknown names.
 */
#include "data/DataModule.h"

#include <stdexcept>

DataModule::DataModule(const QString& moduleName, QObject* parent, const QString& connection)
    : QObject(parent), m_connection(connection)
{
    setObjectName(moduleName);
    for (const TableSpec& spec : TableSpecs::all()) {
        if (spec.module == moduleName)
            m_tables.insert(spec.objectName, new TableObject(spec.objectName, this, connection));
    }
}

TableObject* DataModule::table(const QString& name) const
{
    TableObject* t = m_tables.value(name);
    // An unknown name throws instead of returning null.
    if (!t)
        throw std::invalid_argument("no table object " + name.toStdString() + " in " + objectName().toStdString());
    return t;
}
