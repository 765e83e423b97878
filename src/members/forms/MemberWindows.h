#pragma once

#include "common/forms/GridFilter.h"

#include <QString>
#include <functional>

class QObject;
class QWidget;
class TBaseInfoDM;

// How the start-up list reaches the member windows without knowing each one.
namespace MemberWindows {

// The window of that class name, or nullptr when it is not a member window.
QObject* create(const QString& className, QWidget* parent, TBaseInfoDM* baseInfo);

using Lookup = std::function<QObject*(const QString& className)>;

// Connects the member window to its operation windows and the windows that open the card
// history to it, once all exist; advanced opens the advanced query for a grid ("高级").
void link(const Lookup& lookup, const AdvancedQuery& advanced);

// The birthday check after login: true when the reminder window should be shown.
std::function<bool()> birthdayCheck(const Lookup& lookup);

} // namespace MemberWindows
