#pragma once
// The integer Tag of a control, menu item or action: a dynamic property
// named "Tag", set in the .ui file or in code. A missing Tag reads 0.

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace qz {

// Whether objects of this class declare a Tag property of their own
// (remembered per class: the by-name look-up walks all its properties).
inline bool declaresTag(const QMetaObject *meta)
{
    thread_local QHash<const QMetaObject *, bool> known;
    auto it = known.constFind(meta);
    if (it == known.constEnd())
        it = known.insert(meta, meta->indexOfProperty("Tag") >= 0);
    return it.value();
}

inline int tagOf(const QObject *object)
{
    if (!object)
        return 0;
    // Most controls carry no dynamic property at all.
    if (object->dynamicPropertyNames().isEmpty() && !declaresTag(object->metaObject()))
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
