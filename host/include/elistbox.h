#pragma once
// List boxes and their entries. A list owns its entries; an entry's key is the caller's.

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

    class Private;

  protected:
    eListBoxBase(eWidget* parent, const eWidget* descr, int takefocus, int entryHeight,
                 const char* deco);

  private:
    Private* d_;
};

template <class T> class eListBox : public eListBoxBase {
  public:
    explicit eListBox(eWidget* parent, const eWidget* descr = 0, int takefocus = 1,
                      int entryHeight = T::getEntryHeight(), const char* deco = "eListBox")
        : eListBoxBase(parent, descr, takefocus, entryHeight, deco) {}
};
