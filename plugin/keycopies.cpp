/*
 * Hands out string copies from a chain of fixed blocks, so no copy moves once made.
 */
#include "keycopies.h"

const std::size_t KeyCopies::Block::size;

KeyCopies::~KeyCopies() {
    clear();
}

eString* KeyCopies::add(const eString& text) {
    // For example, the 65th add opens a second block.
    if (!newest || newest->used == Block::size)
        newest = new Block(newest);
    eString& copy = newest->copies[newest->used++];
    copy = text;
    return &copy;
}

void KeyCopies::clear() {
    while (newest) {
        Block* gone = newest;
        newest = gone->older;
        delete gone;
    }
}
