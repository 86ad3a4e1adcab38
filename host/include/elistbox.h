#pragma once
// List boxes and their entries. A list owns its entries; an entry's key is the caller's.

#include <cstddef>
#include <vector>

#include <ewidget.h>

class eListBoxBase;

class eListBoxEntry {
  public:
    // Appends the new entry to the end of list, which then owns it.
    explicit eListBoxEntry(eListBoxBase* list);
    virtual ~eListBoxEntry() {}

    virtual const eString& getText() const = 0;
    virtual void* getKey() const = 0;

  private:
    eListBoxEntry(const eListBoxEntry&);
    eListBoxEntry& operator=(const eListBoxEntry&);
};

class eListBoxEntryText : public eListBoxEntry {
  public:
    // align is accepted for callers that pass it; this toolkit draws every row left-aligned.
    eListBoxEntryText(eListBoxBase* list, const eString& text = eString(), void* key = 0,
                      int align = 0);

    virtual const eString& getText() const { return text_; }
    virtual void* getKey() const { return key_; }
    // The height of one row at the active skin's font size.
    static int getEntryHeight();

  private:
    eString text_;
    void* key_;
};

class eListBoxBase : public eWidget {
  public:
    virtual ~eListBoxBase();

    // Adds entry at the end. Appending never moves the current entry, so holdCurrent and
    // emitChanged change nothing here; they are accepted for callers that pass them.
    void append(eListBoxEntry* entry, bool holdCurrent = false, bool emitChanged = false);
    // Deletes every entry; the list then has no current entry.
    void clearList();
    void setFlags(int flags);

    // Up and down move the current entry.
    virtual bool keyDown(const eRCKey& key);

  protected:
    eListBoxBase(eWidget* parent, const eWidget* descr, int takefocus, int entryHeight,
                 const char* deco);

  private:
    eListBoxEntry* currentEntry() const;
    // Makes entry current if it is in the list.
    void setCurrentEntry(eListBoxEntry* entry, bool sendSelChanged);
    // The current entry moves by delta, staying within the list; false when it cannot move.
    bool moveCurrent(int delta);

    // The widget an embedded list belongs to, such as its combo box; null for the others.
    const eWidget* owner_;
    std::vector<eListBoxEntry*> entries_;
    std::size_t current_; // the largest size_t: no current entry
    int flags_;
    int entryHeight_;

    // A combo box holds a list of its own and sets its current entry.
    friend class eComboBox;
    friend class WidgetView;
};

template <class T> class eListBox : public eListBoxBase {
  public:
    explicit eListBox(eWidget* parent, const eWidget* descr = 0, int takefocus = 1,
                      int entryHeight = T::getEntryHeight(), const char* deco = "eListBox")
        : eListBoxBase(parent, descr, takefocus, entryHeight, deco) {}
};
