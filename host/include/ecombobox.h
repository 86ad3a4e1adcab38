#pragma once
// A drop-down: shows its current entry; ok opens the list, left and right step through it.

#include <elabel.h>
#include <elistbox.h>

class eComboBox : public eWidget {
  public:
    eComboBox(eWidget* parent, int openEntries = 5, eLabel* descr = 0, int takefocus = 1,
              const char* deco = "eComboBox");
    virtual ~eComboBox();

    // The list of entries; new entries are made with it as their list.
    eListBox<eListBoxEntryText>* getList() { return list_; }
    // The current entry, or null when there is none, as in an empty list.
    eListBoxEntryText* getCurrent() const;
    // Makes entry current if it is in the list; sendSelChanged is accepted for callers that
    // pass it.
    void setCurrent(eListBoxEntryText* entry, bool sendSelChanged = false);

    virtual bool keyDown(const eRCKey& key);

    class Private;

  private:
    eListBox<eListBoxEntryText>* list_;
    Private* d_;
};
