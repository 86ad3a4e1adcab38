// A plug-in that calls one toolkit member the contract does not name, a getter of the kind the
// stand-in's own tools read, beside a C library function on the list. The ELF check must refuse
// the built file for the getter alone, and name it.
#include <cstdio>

class eWidget {
  public:
    int getId() const;
};

extern "C" int plugin_exec(const eWidget* widget);

extern "C" int plugin_exec(const eWidget* widget) {
    std::perror("morvane");
    return widget->getId();
}
