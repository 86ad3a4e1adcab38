#include "messagebox.h"

// 129: an error icon and an OK button; 1: an OK button.
ShownMessage::ShownMessage(const eString& message, MessageKind kind)
    : box(message, kind == errorMessage ? "Error" : "Info", kind == errorMessage ? 129 : 1, 1, 0) {
    box.show();
    box.exec();
    box.hide();
}
