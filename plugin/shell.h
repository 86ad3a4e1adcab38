#pragma once
// The command window: the saved commands, a field to type one, and run, save and delete.

#include <ebutton.h>
#include <ecombobox.h>
#include <elabel.h>
#include <ewindow.h>
#include <textinput.h>

#include "keycopies.h"
#include "paths.h"

class shell : public eWindow {
  public:
    // Lists the commands of paths.commandFile; the actions work on the files paths names.
    explicit shell(const Paths& paths);
    virtual ~shell();

  private:
    // Fills the command list from the command file and makes its first entry current.
    void listfeld();
    // Empties the command list, releasing its keys, and fills it again.
    void refresh();
    void delselected();
    void saveselected();
    void runselected();

    eLabel* availlabel;
    eLabel* newlabel;
    eButton* runbutton;
    eButton* savebutton;
    eButton* delbutton;
    eComboBox* commandlist;
    eTextInputField* commandinput;
    // The command the running action acts on: its own copy, since a refresh frees the keys
    // and a save empties the field while the action still goes on.
    eString runcmd;
    eString savecmd;
    eString linetext;
    // The key of every entry in the command list but the cut notice.
    KeyCopies keycopies;
    const Paths paths;
};
