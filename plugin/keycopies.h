#pragma once
// The keys of the command list's entries: each a copy of its entry's command, kept in place
// until the list is emptied. Copies are kept in blocks of their own, chained: the standard
// containers of newer compilers call runtime functions that an older host's C++ runtime does
// not have, and a block holds many copies for one allocation.

#include <estring.h>

#include <cstddef>

class KeyCopies {
  public:
    KeyCopies() : newest(0) {}
    ~KeyCopies();

    // A copy of text that stays where it is until clear().
    eString* add(const eString& text);
    void clear();

  private:
    struct Block {
        explicit Block(Block* before) : used(0), older(before) {}
        static const std::size_t size = 64;
        eString copies[size];
        std::size_t used;
        Block* older;
    };

    KeyCopies(const KeyCopies&);
    KeyCopies& operator=(const KeyCopies&);

    Block* newest;
};
