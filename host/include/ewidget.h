#pragma once
// The base of every window and widget: geometry, text, visibility, children, focus, and the
// modal loop that exec runs.

#include <vector>

#include "erckey.h"
#include "estring.h"
#include "sigc.h"

class eWidget : public SigC::Object {
  public:
    // The widget is created as the last child of parent, which then owns and deletes it.
    explicit eWidget(eWidget* parent = nullptr, int takefocus = 0);
    ~eWidget() override;
    eWidget(const eWidget&) = delete;
    eWidget& operator=(const eWidget&) = delete;

    void move(const ePoint& position);
    void resize(const eSize& size);
    void setText(const eString& text);
    const eString& getText() const { return text_; }
    int loadDeco();

    void show();
    void hide();
    // Runs a modal loop until close or accept ends it, and returns the close code; ok is 0,
    // and a window closed with exit, or left without keys, gives -1.
    int exec();
    // Ends the modal loop with code; from inside a key handler, when that handler returns.
    void close(int code);
    void accept();
    void setFocus(eWidget* child);

    eWidget* getParent() const { return parent_; }
    const std::vector<eWidget*>& getChildren() const { return children_; }
    ePoint getPosition() const { return position_; }
    eSize getSize() const { return size_; }
    ePoint getAbsolutePosition() const;
    eWidget* getFocus() const { return focus_; }
    bool takesFocus() const { return takefocus_ != 0; }
    bool hasDeco() const { return decoLoaded_; }
    // A number unique to this widget in the process, counted from 1 in creation order.
    int getId() const { return id_; }

    // Handles a key; returns false to let the enclosing window handle it.
    virtual bool keyDown(const eRCKey& key);

  protected:
    // Moves the focus to the next (or previous) focusable child, wrapping round.
    void stepFocus(int direction);

    eWidget* parent_;
    std::vector<eWidget*> children_;
    ePoint position_;
    eSize size_;
    eString text_;
    eWidget* focus_ = nullptr;
    int takefocus_;
    bool decoLoaded_ = false;

  private:
    int id_;
};
