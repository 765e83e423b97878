#pragma once

#include <QString>
#include <QStringList>

// "锁定系统": who may open a locked till again. The operator on duty and the administrators
// may, each with their own password; nobody else, whatever the password.
namespace TillLock {

// The names offered at the lock: the operator on duty first, then the administrators.
QStringList unlockers(const QString& onDuty);

bool mayUnlock(const QString& onDuty, const QString& name, const QString& typed);

} // namespace TillLock
