#pragma once
// The SigC interface of host/include/sigc.h, declared in C++98 for the check that the toolkit
// headers and the plug-in's sources compile as C++98: the real one is a layer over libsigc++ 3,
// which needs C++17. It declares the same names with the same use (a slot made from an object
// and a member function without arguments, connected to a signal without arguments, and the
// base classes of a slot's target), and defines nothing: it is compiled, never linked.

namespace SigC {

class ObjectBase {
  public:
    virtual ~ObjectBase();
    virtual void reference();
    virtual void unreference();
    virtual void set_manage();
};

class Object : public virtual ObjectBase {};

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
};

template <class Target, class Owner, class Result>
Slot0<Result> slot(Target& object, Result (Owner::*method)());

} // namespace SigC
