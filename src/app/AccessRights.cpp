/*
 * Rights are kept in a set, so duplicates collapse; list returns them sorted ascending.
 */
#include "app/AccessRights.h"

#include <algorithm>

AccessRights::AccessRights(const QList<int>& rights) : m_rights(rights.begin(), rights.end()) {}

QList<int> AccessRights::list() const
{
    QList<int> out(m_rights.begin(), m_rights.end());
    std::sort(out.begin(), out.end());
    return out;
}
