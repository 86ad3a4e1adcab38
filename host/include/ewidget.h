#pragma once
// The base of every window and widget: geometry, text, visibility, children, focus, and the
// modal loop that exec runs.

#include <vector>

#include <estring.h>
#include <sigc.h>

// A key press, as the toolkit routes it to its widgets.
struct eRCKey;

class eWidget : public SigC::Object {
  public:
    virtual ~eWidget();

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

    // Handles a key; returns false to let the enclosing window handle it.
    virtual bool keyDown(const eRCKey& key);

  protected:
    // The widget is created as the last child of parent, which then owns and deletes it.
    explicit eWidget(eWidget* parent = 0, int takefocus = 0);

  private:
    eWidget(const eWidget&);
    eWidget& operator=(const eWidget&);

    // Moves the focus to the next (or previous) focusable child, wrapping round.
    void stepFocus(int direction);

    eWidget* parent_;
    std::vector<eWidget*> children_;
    ePoint position_;
    eSize size_;
    eString text_;
    eWidget* focus_;
    int takefocus_;
    bool decoLoaded_;
    int id_;

    // A window routes keys through its children's focus.
    friend class eWindow;
    // The toolkit's own reading of its widgets.
    friend class WidgetView;
};
