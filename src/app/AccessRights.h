#pragma once

#include <QList>
#include <QSet>

// The rights an operator holds. A right is a number equal to the Tag of the buttons and
// menu entries it unlocks; an element whose Tag is 0 needs no right and is never touched.
class AccessRights
{
public:
    AccessRights() = default;
    explicit AccessRights(const QList<int>& rights);

    bool holds(int right) const { return m_rights.contains(right); }
    // Whether an element with this Tag is visible (menu) or enabled (button).
    bool allows(int tag) const { return tag == 0 || holds(tag); }
    QList<int> list() const; // ascending
    bool isEmpty() const { return m_rights.isEmpty(); }

private:
    QSet<int> m_rights;
};
