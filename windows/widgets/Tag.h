#pragma once

#include <QObject>

// The numeric Tag of a control: a text id from 1000 on, a flag elsewhere.
// Our widget kinds declare it as a Q_PROPERTY; standard Qt widgets carry it
// as a dynamic property named "tag".
inline int tagOf(const QObject *object)
{
    return object ? object->property("tag").toInt() : 0;
}

inline void setTag(QObject *object, int tag)
{
    if (object)
        object->setProperty("tag", tag);
}
