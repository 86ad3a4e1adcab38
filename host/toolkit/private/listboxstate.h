#pragma once
// A list box's state as the toolkit keeps it, behind eListBoxBase's private pointer: the
// entries, which one is current, the flags and the row height. elistbox.cpp implements it with
// the list box and its entries.

#include <cstddef>
#include <vector>

#include "widgetstate.h"

class eListBoxBase;
class eListBoxEntry;

class ListBoxState : public WidgetKind {
  public:
    ListBoxState(eListBoxBase& list, int entryHeight) : list_(list), entryHeight_(entryHeight) {}
    static ListBoxState& of(const eListBoxBase& list);

    // The widget an embedded list belongs to, such as its combo box, whose calls on the list
    // are traced as its own.
    void setOwner(const eWidget& owner) { owner_ = &owner; }
    // The id calls on the list are traced with: its owner's, or its own.
    int tracedId() const;

    const std::vector<eListBoxEntry*>& entries() const { return entries_; }
    void append(eListBoxEntry& entry) { entries_.push_back(&entry); }
    // Takes back an entry whose construction failed after its base appended it, so that the
    // list neither shows nor deletes it; the pointer is only compared.
    void forget(const eListBoxEntry& entry);
    // Deletes every entry; then none is current.
    void deleteEntries();

    // The index of the current entry, or the number of entries when there is none.
    std::size_t currentIndex() const;
    eListBoxEntry* currentEntry() const;
    // Makes entry current if it is in the list; traced as the plug-in's setCurrent on the list,
    // with the entry's index (-1: not in the list).
    void setCurrent(const eListBoxEntry* entry, bool sendSelChanged);
    // Whether the current entry can move by delta, staying within the list; with none
    // current, any move in a list with entries makes an end current.
    bool canMove(int delta) const;
    void move(int delta);

    void setFlags(int flags) { flags_ = flags; }
    int entryHeight() const { return entryHeight_; }

    // Fills model's entries, flags and row height, with marked as its marked entry.
    void describeEntries(render::Widget& model, std::size_t marked, render::Lists lists) const;

    void describe(render::Widget& model, render::Lists lists) const override;
    bool takesKey(eKeyCode key) const override;
    void addKeyHints(render::KeyHints& hints) const override;
    std::string focusName() const override { return "the list"; }

  private:
    // Where the current entry goes by delta in a list with entries, staying within it; from
    // none current, to an end.
    std::size_t movedIndex(int delta) const;

    eListBoxBase& list_;
    const eWidget* owner_ = nullptr;
    std::vector<eListBoxEntry*> entries_;
    std::size_t current_ = noCurrent;
    int flags_ = 0;
    int entryHeight_;

    static constexpr std::size_t noCurrent = static_cast<std::size_t>(-1);
};
