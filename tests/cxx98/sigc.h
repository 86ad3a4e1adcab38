#pragma once
// The SigC interface of host/include/sigc.h, declared in C++98 for the C++98 check on a machine
// without libsigc++ 1.2's headers (host/include/sigc.h takes 1.2's own, or else libsigc++ 3,
// which needs C++17). Its classes have 1.2's layout: ObjectBase's virtual functions in 1.2's
// order and constness, its pure virtual destructor and its one pointer of data, which keeps it
// from becoming the primary base of a window; Object's own constructor and destructor; a signal
// of one pointer. So the toolkit's classes have the sizes and vtable slots they have against
// 1.2 (the test sigc_layouts compares them). It defines nothing: it is compiled, never linked.

namespace SigC {

class ObjectBase {
  public:
    virtual void reference() const;
    virtual void unreference() const;
    virtual void set_manage();
    virtual ~ObjectBase() = 0;

  private:
    mutable void* control_;
};

class Object : public virtual ObjectBase {
  public:
    Object();
    virtual ~Object();
};

template <class Result> class Slot0 {
  public:
    Slot0();
    Result operator()() const;
};

class Connection {
  public:
    Connection();
    void disconnect();
};

template <class Result> class Signal0 {
  public:
    Connection connect(const Slot0<Result>& slot);
    Result emit();

  private:
    void* slots_;
};

template <class Target, class Owner, class Result>
Slot0<Result> slot(Target& object, Result (Owner::*method)());

} // namespace SigC
