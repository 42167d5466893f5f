// RefCounted and Rc<T>: intrusive reference counting for scene objects, actions and textures.
// Objects start with no owner; an Rc holds one reference, and the last release deletes the object.
// Counting is not atomic: everything reference-counted lives on the frame thread.
#pragma once

#include <cstddef>
#include <utility>

namespace bw {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() { ++m_refs; }
    void release() {
        if (--m_refs == 0) delete this;
    }
    int refCount() const { return m_refs; }

protected:
    virtual ~RefCounted() = default;

private:
    int m_refs = 0;
};

template <class T>
class Rc {
public:
    Rc() = default;
    Rc(std::nullptr_t) {}
    Rc(T* p) : m_p(p) { if (m_p) m_p->retain(); }
    Rc(const Rc& o) : m_p(o.m_p) { if (m_p) m_p->retain(); }
    Rc(Rc&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <class U>
    Rc(const Rc<U>& o) : m_p(o.get()) { if (m_p) m_p->retain(); }
    ~Rc() { if (m_p) m_p->release(); }

    Rc& operator=(const Rc& o) { Rc(o).swap(*this); return *this; }
    Rc& operator=(Rc&& o) noexcept { Rc(std::move(o)).swap(*this); return *this; }
    Rc& operator=(T* p) { Rc(p).swap(*this); return *this; }

    void swap(Rc& o) noexcept { std::swap(m_p, o.m_p); }
    void reset() { Rc().swap(*this); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const Rc& o) const { return m_p == o.m_p; }
    bool operator==(const T* p) const { return m_p == p; }

private:
    T* m_p = nullptr;
};

template <class T, class... Args>
Rc<T> makeRc(Args&&... args) {
    return Rc<T>(new T(std::forward<Args>(args)...));
}

template <class T, class U>
Rc<T> rcCast(const Rc<U>& p) {
    return Rc<T>(dynamic_cast<T*>(p.get()));
}

} // namespace bw
