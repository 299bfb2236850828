#pragma once
// Finding the items of a Qt Quick document by their object names.

#include <QQuickItem>
#include <QString>

namespace testing_support {

// The item named `name` at or under `from`; null when there is none.
inline QQuickItem* findItem(QQuickItem* from, const QString& name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace testing_support
