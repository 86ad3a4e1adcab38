#pragma once
// A widget's state as the toolkit keeps it, behind eWidget's private pointer: its place in the
// tree, its geometry, focus and id, and the part that each class derived from eWidget adds (a
// WidgetKind: that class's own private class). The rest of the toolkit reaches a widget's state
// through it; ewidget.cpp implements it with eWidget.

#include <memory>
#include <string>
#include <vector>

#include <estring.h>

#include "calltrace.h"
#include "colournames.h"
#include "erckey.h"
#include "screenmodel.h"

// What a widget class adds to the widget, as the toolkit sees it: the private class of each
// class derived from eWidget is one. A widget is of the kind of the most derived class that
// its construction has reached.
class WidgetKind {
  public:
    virtual ~WidgetKind() = default;

    // Fills the fields of model that the kind adds: its kind and what it holds.
    virtual void describe(render::Widget& model, render::Lists lists) const = 0;
    // Whether key does something in the widget now, by its key table.
    virtual bool takesKey(eKeyCode key) const;
    // Adds to hints what each key does now in the widget, by its key table; for a window,
    // the keys of its focused widget too.
    virtual void addKeyHints(render::KeyHints& hints) const;
    // How a key hint names the widget when the focus moves to it.
    virtual std::string focusName() const;
    // Whether the colour key presses the widget.
    virtual bool boundTo(KeyColour colour) const;
};

class eWidget;

class WidgetState : public WidgetKind {
  public:
    WidgetState(eWidget& widget, eWidget* parent, int takefocus);
    ~WidgetState() override;
    WidgetState(const WidgetState&) = delete;
    WidgetState& operator=(const WidgetState&) = delete;

    static WidgetState& of(const eWidget& widget);
    // The widget as a call trace argument: its id, or null.
    static traced::Widget traced(const eWidget* widget);

    // Takes a derived class's private class, which then is the widget's kind until the widget
    // goes, and owns it.
    void adopt(std::unique_ptr<WidgetKind> kind);
    const WidgetKind& kind() const {
        if (kinds_.empty())
            return *this;
        return *kinds_.back();
    }

    // A number unique to the widget in the process, counted from 1 in creation order.
    int id() const { return id_; }
    eWidget* parent() const { return parent_; }
    const std::vector<eWidget*>& children() const { return children_; }
    eSize size() const { return size_; }
    // Where the widget is on the screen.
    ePoint absolutePosition() const;
    // The child that gets the keys its parent passes on, or null.
    eWidget* focus() const { return focus_; }
    bool takesFocus() const { return takefocus_ != 0; }

    // As placed: in the parent's area, or a window's client area on the screen.
    void place(const ePoint& position) { position_ = position; }
    void setSize(const eSize& size) { size_ = size; }
    void markDecorated() { decorated_ = true; }
    // Gives child the focus, if it is a child that takes it.
    void setFocus(eWidget* child);
    // The child the focus moves to from the focused one by direction (+1 or -1) among those
    // that take it, wrapping round; the first or last when none has the focus; null when none
    // takes it.
    eWidget* focusStep(int direction) const;
    // The first widget inside this one, depth first, that the colour key presses.
    eWidget* boundWidget(KeyColour colour) const;
    // Takes child out of the children, and the focus if it has it.
    void forgetChild(const eWidget& child);
    // Takes the last child out, which then has no parent, and returns it; null when there is
    // none.
    eWidget* releaseLastChild();

    // Adds the model of the widget and of everything inside it, in tree order.
    void describeTree(std::vector<render::Widget>& widgets, int depth, render::Lists lists) const;
    void describe(render::Widget& model, render::Lists lists) const override;

  private:
    std::vector<eWidget*> focusableChildren() const;

    eWidget& widget_;
    eWidget* parent_;
    std::vector<eWidget*> children_;
    ePoint position_;
    eSize size_;
    eWidget* focus_ = nullptr;
    int takefocus_;
    bool decorated_ = false;
    int id_;
    std::vector<std::unique_ptr<WidgetKind>> kinds_;
};
