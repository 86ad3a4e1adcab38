#pragma once
// The base of every window and widget: geometry, text, visibility, children, focus, and the
// modal loop that exec runs.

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

    // The rest of the widget's state: the toolkit's own, defined inside it.
    class Private;

  protected:
    // The widget is created as the last child of parent, which then owns and deletes it.
    explicit eWidget(eWidget* parent = 0, int takefocus = 0);

  private:
    eWidget(const eWidget&);
    eWidget& operator=(const eWidget&);

    eString text_;
    Private* d_;
};
