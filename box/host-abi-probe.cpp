// Prints the toolkit ABI a plug-in built against these toolkit headers assumes: for each toolkit
// class morvane.so.0 allocates or derives from, its size and the vtable slot of each virtual
// function whose slot the plug-in relies on (it calls it, or its own vtables hold it). HOST-NEEDS
// holds the same table for the prebuilt plug-in: compiled with the box's SDK and run on the box,
// this prints what the box's host was built with, and any line that differs means the prebuilt
// plug-in does not fit that host.
//
//   powerpc-linux-g++ -I/path/to/host/include -I/path/to/sigc++ -o host-abi-probe
//       host-abi-probe.cpp
//   ./host-abi-probe
//
// C++98, and nothing of the toolkit or of libsigc++ is called, so it links without them. The
// slots are read off pointers to virtual member functions as GCC lays them out on Linux (the
// Itanium C++ ABI): one more than the function's offset in the vtable.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include <ebutton.h>
#include <ecombobox.h>
#include <elabel.h>
#include <elistbox.h>
#include <emessage.h>
#include <estring.h>
#include <ewindow.h>
#include <textinput.h>

namespace {

struct MemberFunctionPointer {
    std::ptrdiff_t pointerOrOffset;
    std::ptrdiff_t thisAdjustment;
};

// The vtable slot of a virtual member function, counted from 0 in its class's own vtable.
template <class Function> std::string slotOf(const char* name, Function function) {
    MemberFunctionPointer raw;
    char slot[64]; // the names are the short ones of main, and a slot has a few digits
    if (sizeof function != sizeof raw) {
        std::sprintf(slot, "%s ?", name);
        return slot;
    }
    std::memcpy(&raw, &function, sizeof raw);
    if (raw.pointerOrOffset % 2 == 0)
        std::sprintf(slot, "%s not virtual", name);
    else
        std::sprintf(slot, "%s %ld", name,
                     static_cast<long>((raw.pointerOrOffset - 1) /
                                       static_cast<std::ptrdiff_t>(sizeof(void*))));
    return slot;
}

void printRow(const char* className, std::size_t size, const std::string& slots) {
    std::printf("    %-30s %4lu%s%s\n", className, static_cast<unsigned long>(size),
                slots.empty() ? "" : "  ", slots.c_str());
}

} // namespace

int main() {
    typedef eListBox<eListBoxEntryText> TextListBox;
    std::printf("Toolkit ABI: class, size in bytes, vtable slots (from 0) the plug-in relies on\n");
    printRow("SigC::ObjectBase", sizeof(SigC::ObjectBase),
             slotOf("reference", &SigC::ObjectBase::reference) + ", " +
                 slotOf("unreference", &SigC::ObjectBase::unreference) + ", " +
                 slotOf("set_manage", &SigC::ObjectBase::set_manage));
    printRow("eWindow", sizeof(eWindow), slotOf("keyDown", &eWindow::keyDown));
    printRow("eLabel", sizeof(eLabel), "");
    printRow("eButton", sizeof(eButton), "");
    printRow("eComboBox", sizeof(eComboBox), "");
    printRow("eTextInputField", sizeof(eTextInputField), "");
    printRow("eListBox<eListBoxEntryText>", sizeof(TextListBox),
             slotOf("keyDown", &TextListBox::keyDown));
    printRow("eListBoxEntryText", sizeof(eListBoxEntryText),
             slotOf("getText", &eListBoxEntryText::getText) + ", " +
                 slotOf("getKey", &eListBoxEntryText::getKey));
    printRow("eMessageBox", sizeof(eMessageBox), "");
    printRow("eString", sizeof(eString), "");
    return 0;
}
