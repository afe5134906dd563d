#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace qz {

// One picker window a form owns: made on first use and kept between
// showings, deleted with its owner. A picker made with the owner as its Qt
// parent may already be gone when the owner dies; the guard notices that.
// T need only be declared where the owner is declared; only get() needs it
// complete (deleting goes through QObject's virtual destructor).
template <class T>
class OwnedPicker {
public:
    OwnedPicker() = default;
    OwnedPicker(const OwnedPicker &) = delete;
    OwnedPicker &operator=(const OwnedPicker &) = delete;
    ~OwnedPicker() { reset(); }

    // The picker; on first use `new T(parent)`.
    T *get(QWidget *parent = nullptr)
    {
        return getFrom([parent] { return new T(parent); });
    }

    // The picker; on first use whatever `make()` returns (a T or a kind of T).
    template <class Make>
    T *getFrom(Make &&make)
    {
        if (!m_object) {
            T *picker = std::forward<Make>(make)();
            m_picker = picker;
            m_object = picker;
        }
        return m_picker;
    }

    // The picker if it was made, else null; never makes one. The owner reads
    // like the pointer it replaces: handed on, tested, dereferenced.
    T *made() const { return m_object ? m_picker : nullptr; }
    operator T *() const { return made(); }
    T *operator->() const { return made(); }

    // Deletes the picker; the next get() makes a new one.
    void reset()
    {
        delete m_object.data();
        m_object.clear();
        m_picker = nullptr;
    }

private:
    T *m_picker = nullptr;
    QPointer<QObject> m_object; // the same object; null once it is deleted
};

} // namespace qz
