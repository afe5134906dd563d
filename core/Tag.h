#pragma once
// The integer Tag of a control, menu item or action: a dynamic property
// named "Tag", set in the .ui file or in code. A missing Tag reads 0.

#include <QObject>
#include <QVariant>

namespace qz {

inline int tagOf(const QObject *object)
{
    if (!object)
        return 0;
    const QVariant v = object->property("Tag");
    return v.isValid() ? v.toInt() : 0;
}

inline void setTag(QObject *object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}

} // namespace qz
