#include "keycopies.h"

KeyCopies::~KeyCopies() {
    clear();
}

eString* KeyCopies::add(const eString& text) {
    newest = new Copy(text, newest);
    return &newest->text;
}

void KeyCopies::clear() {
    while (newest) {
        Copy* gone = newest;
        newest = gone->older;
        delete gone;
    }
}
