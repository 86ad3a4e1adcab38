#pragma once
// The output window: what the last command wrote to its standard output, one entry per line.

#include <ebutton.h>
#include <elistbox.h>
#include <ewindow.h>

#include <string>

class console : public eWindow {
  public:
    // Reads the capture file into the list; an unreadable or missing file, or one that is not a
    // regular file, gives an empty list.
    explicit console(const std::string& captureFile);
    virtual ~console();

  private:
    void fill(const std::string& captureFile);

    eButton* closebutton;
    eListBox<eListBoxEntryText>* outputlist;
    eString linetext;
};
