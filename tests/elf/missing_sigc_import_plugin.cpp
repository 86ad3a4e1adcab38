// A plug-in that calls a libsigc++ member no libsigc++ exports: SigC::ObjectBase::reference
// without its const, as a SigC layer of the wrong shape would make a plug-in call it. The ELF
// check must refuse the built file for it, and say that the host's libsigc++ lacks it; the C
// library function beside it is on the list.
#include <cstdio>

namespace SigC {
class ObjectBase {
  public:
    void reference();
};
} // namespace SigC

extern "C" int plugin_exec(SigC::ObjectBase* object);

extern "C" int plugin_exec(SigC::ObjectBase* object) {
    std::perror("morvane");
    object->reference();
    return 0;
}
