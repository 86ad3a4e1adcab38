#pragma once
// The SigC interface the toolkit and the plug-in use: that of libsigc++ 1.2, the library a box's
// host is built with. With MORVANE_SIGC_1_2 defined it is that library's own headers; otherwise
// a layer over libsigc++ 3 that keeps 1.2's ABI wherever a class built on it can tell: the
// virtual functions of ObjectBase with their constness and order, its destructor, its one
// pointer of data (here trackable's), Object's own constructor and destructor, and a signal that
// is one pointer. So a window or a button has the same size and vtable slots with either
// library.

#ifdef MORVANE_SIGC_1_2

#include <sigc++/sigc++.h>

#else

#include <sigc++/sigc++.h>

namespace SigC {

// Base of every object that may be the target of a slot: a slot made from it is
// disconnected automatically when the object is destroyed.
class ObjectBase : public sigc::trackable {
  public:
    virtual void reference() const {}
    virtual void unreference() const {}
    virtual void set_manage() {}
    virtual ~ObjectBase() = 0;
};

inline ObjectBase::~ObjectBase() = default;

class Object : public virtual ObjectBase {
  public:
    Object() {}
    virtual ~Object() {}
};

template <class Result> using Slot0 = sigc::slot<Result()>;
using Connection = sigc::connection;

// A signal without arguments: connect adds a slot, emit calls every slot connected. Like 1.2's,
// it holds one pointer to where its slots are kept.
template <class Result> class Signal0 {
  public:
    Signal0() : slots_(new sigc::signal<Result()>) {}
    ~Signal0() { delete slots_; }
    Signal0(const Signal0&) = delete;
    Signal0& operator=(const Signal0&) = delete;

    Connection connect(const Slot0<Result>& slot) { return slots_->connect(slot); }
    Result emit() { return slots_->emit(); }

  private:
    sigc::signal<Result()>* slots_;
};

// A slot calling a member function without arguments on an object; the member function may
// belong to a base class of the object, as eWidget::accept does for a window.
template <class Target, class Owner, class Result>
Slot0<Result> slot(Target& object, Result (Owner::*method)()) {
    return sigc::mem_fun(static_cast<Owner&>(object), method);
}

} // namespace SigC

#endif
