#pragma once
// The property setters of the decorative controls: a new value is kept and
// the control repainted.

#include <QWidget>

#include <utility>

namespace shell {

template <typename T, typename V> void setPainted(QWidget *control, T &member, V &&value)
{
    member = std::forward<V>(value);
    control->update();
}

// The same, only when the value changes; true when it did.
template <typename T> bool changePainted(QWidget *control, T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    control->update();
    return true;
}

} // namespace shell
