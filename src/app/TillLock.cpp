/*
 * Decides who may open a locked till: unlockers builds the allowed names, and mayUnlock checks a
 * password only for a name on that list.
 */
#include "app/TillLock.h"

#include "app/OperatorService.h"
#include "common/Session.h"

namespace TillLock {

QStringList unlockers(const QString& onDuty)
{
    QStringList names;
    if (!onDuty.isEmpty())
        names << onDuty;
    // An administrator already listed, such as one on duty, is not added twice, and one with no
    // operator record is left out.
    for (const QString& admin : {Session::shopAdministrator(), Session::headOfficeAdministrator()}) {
        if (!names.contains(admin) && OperatorService::operatorNames().contains(admin))
            names << admin;
    }
    return names;
}

bool mayUnlock(const QString& onDuty, const QString& name, const QString& typed)
{
    if (!unlockers(onDuty).contains(name))
        return false;
    return OperatorService::checkPassword(name, typed);
}

} // namespace TillLock
