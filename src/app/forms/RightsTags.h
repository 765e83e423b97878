#pragma once

#include "app/AccessRights.h"

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>

// A button or menu entry that needs a right carries the right's number in its dynamic
// property "Tag" (0 or none: no right needed). The main window applies rights to its own
// buttons and entries, and to the buttons of the member window the same way, so a window
// only has to tag its buttons: button->setProperty("Tag", 3).
namespace RightsTags {

inline const char* property()
{
    return "Tag";
}

inline int tag(const QObject* object)
{
    return object->property(property()).toInt();
}

inline void setTag(QObject* object, int right)
{
    object->setProperty(property(), right);
}

// Enables each tagged button under root exactly when the operator holds its right.
inline void applyToButtons(QWidget* root, const AccessRights& rights)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        const int t = tag(button);
        if (t != 0)
            button->setEnabled(rights.holds(t));
    }
}

} // namespace RightsTags
