#pragma once
// The keys of the command list's entries: each a copy of its entry's command, kept in place
// until the list is emptied. A chain of single allocations: the standard containers of newer
// compilers call runtime functions that an older host's C++ runtime does not have.

#include <estring.h>

class KeyCopies {
  public:
    KeyCopies() : newest(0) {}
    ~KeyCopies();

    // A copy of text that stays where it is until clear().
    eString* add(const eString& text);
    void clear();

  private:
    struct Copy {
        Copy(const eString& copied, Copy* before) : text(copied), older(before) {}
        eString text;
        Copy* older;
    };

    KeyCopies(const KeyCopies&);
    KeyCopies& operator=(const KeyCopies&);

    Copy* newest;
};
