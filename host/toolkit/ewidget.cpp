/*
 * Implements the widget tree. Each eWidget owns a WidgetState that records its parent, children,
 * focus, geometry and a numbered id, and that owns the kind objects derived widgets adopt to
 * describe themselves and take keys. A widget joins its parent's children when its state is built.
 * Its destructor deletes its children, leaves its parent and the desktop, then frees the state.
 * show puts top-level widgets on the desktop and hide takes them off; exec runs a modal loop that
 * feeds keys to keyDown.
 */
#include "ewidget.h"

#include <algorithm>

#include "desktop.h"
#include "modalloop.h"
#include "screengeometry.h"
#include "widgetstate.h"

// eWidget's private class is the widget's state, under the name eWidget gives it.
class eWidget::Private : public WidgetState {
  public:
    using WidgetState::WidgetState;
    static Private& of(const eWidget& widget) { return *widget.d_; }
};

namespace {
// Ids start at 1, so 0 can stand for no widget in traces.
int lastWidgetId = 0;
}

bool WidgetKind::takesKey(eKeyCode) const {
    return false;
}

void WidgetKind::addKeyHints(render::KeyHints&) const {}

std::string WidgetKind::focusName() const {
    return "the next widget";
}

bool WidgetKind::boundTo(KeyColour) const {
    return false;
}

WidgetState::WidgetState(eWidget& widget, eWidget* parent, int takefocus)
    : widget_(widget), parent_(parent), takefocus_(takefocus), id_(++lastWidgetId) {
    if (parent_)
        of(*parent_).children_.push_back(&widget_);
}

WidgetState::~WidgetState() = default;

WidgetState& WidgetState::of(const eWidget& widget) {
    return eWidget::Private::of(widget);
}

traced::Widget WidgetState::traced(const eWidget* widget) {
    return traced::Widget{widget ? of(*widget).id_ : 0};
}

void WidgetState::adopt(std::unique_ptr<WidgetKind> kind) {
    kinds_.push_back(std::move(kind));
}

ePoint WidgetState::absolutePosition() const {
    if (!parent_)
        return position_;
    const ePoint origin = of(*parent_).absolutePosition();
    // Example: a parent at (10, 20) on the desktop and a child placed at (5, 5) give (15, 25).
    return ePoint(origin.x + position_.x, origin.y + position_.y);
}

void WidgetState::setFocus(eWidget* child) {
    // Anything but a focusable direct child, null included, is ignored, and the focus stays where
    // it was.
    if (child && of(*child).parent_ == &widget_ && of(*child).takesFocus())
        focus_ = child;
}

std::vector<eWidget*> WidgetState::focusableChildren() const {
    std::vector<eWidget*> focusable;
    std::copy_if(children_.begin(), children_.end(), std::back_inserter(focusable),
                 [](const eWidget* child) { return of(*child).takesFocus(); });
    return focusable;
}

eWidget* WidgetState::focusStep(int direction) const {
    const std::vector<eWidget*> focusable = focusableChildren();
    if (focusable.empty())
        return nullptr;
    const auto found = std::find(focusable.begin(), focusable.end(), focus_);
    if (found == focusable.end())
        return direction > 0 ? focusable.front() : focusable.back();
    const auto count = static_cast<std::ptrdiff_t>(focusable.size());
    // Adding count keeps the sum non-negative for a step of -1: with 3 focusable children,
    // stepping back from index 0 gives (0 - 1 + 3) % 3 = 2, and stepping forward from 2 gives 0.
    const auto index = (found - focusable.begin() + direction + count) % count;
    return focusable[static_cast<std::size_t>(index)];
}

eWidget* WidgetState::boundWidget(KeyColour colour) const {
    for (eWidget* child : children_) {
        // The search is depth first in creation order: a child is checked before its descendants,
        // and the first match wins.
        if (of(*child).kind().boundTo(colour))
            return child;
        if (eWidget* nested = of(*child).boundWidget(colour))
            return nested;
    }
    return nullptr;
}

void WidgetState::forgetChild(const eWidget& child) {
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
    if (focus_ == &child)
        focus_ = nullptr;
}

eWidget* WidgetState::releaseLastChild() {
    if (children_.empty())
        return nullptr;
    eWidget* child = children_.back();
    forgetChild(*child);
    // Clearing the parent makes the child's destructor skip forgetChild, since the child is
    // already out of the list.
    of(*child).parent_ = nullptr;
    return child;
}

void WidgetState::describeTree(std::vector<render::Widget>& widgets, int depth,
                               render::Lists lists) const {
    render::Widget model;
    model.id = id_;
    model.depth = depth;
    const ePoint absolute = absolutePosition();
    model.placed = render::Rect{position_.x, position_.y, size_.width, size_.height};
    model.rect = render::Rect{absolute.x, absolute.y, size_.width, size_.height};
    model.text = widget_.getText();
    model.decorated = decorated_;
    model.focused = parent_ && of(*parent_).focus_ == &widget_;
    kind().describe(model, lists);
    widgets.push_back(std::move(model));
    for (const eWidget* child : children_)
        of(*child).describeTree(widgets, depth + 1, lists);
}

void WidgetState::describe(render::Widget& model, render::Lists) const {
    model.kind = render::Widget::Kind::plain;
}

eWidget::eWidget(eWidget* parent, int takefocus) : d_(new Private(*this, parent, takefocus)) {}

eWidget::~eWidget() {
    // Children go first, last created first; each is detached so it does not
    // touch this list while it is being emptied.
    while (eWidget* child = d_->releaseLastChild())
        delete child;
    if (d_->parent())
        WidgetState::of(*d_->parent()).forgetChild(*this);
    // This is done for every widget, so a top-level widget that was shown is taken off the desktop
    // even without hide.
    Desktop::instance().remove(*this);
    delete d_;
}

void eWidget::move(const ePoint& where) {
    const CallTrace call(d_->id(), "move", traced::Point{where.x, where.y});
    // A top-level window is placed by its frame, whose title bar lies above the client area.
    d_->place(d_->parent() ? where : ePoint(where.x, where.y + geometry::titleBarHeight));
}

void eWidget::resize(const eSize& newSize) {
    const CallTrace call(d_->id(), "resize", traced::Size{newSize.width, newSize.height});
    // The frame height includes the title bar, so only the rest goes to the client, and never less
    // than 0.
    d_->setSize(d_->parent()
                    ? newSize
                    : eSize(newSize.width, std::max(0, newSize.height - geometry::titleBarHeight)));
}

void eWidget::setText(const eString& newText) {
    const CallTrace call(d_->id(), "setText", newText);
    text_ = newText;
}

int eWidget::loadDeco() {
    const CallTrace call(d_->id(), "loadDeco");
    d_->markDecorated();
    return 0;
}

void eWidget::show() {
    const CallTrace call(d_->id(), "show");
    if (!d_->parent())
        Desktop::instance().raise(*this);
    // With no focus yet, the first focusable child gets it; if there is none, focusStep gives null
    // and setFocus ignores it.
    if (!d_->focus())
        d_->setFocus(d_->focusStep(+1));
}

void eWidget::hide() {
    const CallTrace call(d_->id(), "hide");
    if (!d_->parent())
        Desktop::instance().remove(*this);
}

int eWidget::exec() {
    const CallTrace call(d_->id(), "exec");
    // Keys go to the virtual keyDown, so a derived widget's handling applies; the result is
    // whatever close, accept or a key rule ended the loop with.
    ModalLoop loop(*this, [this](const eRCKey& key) { keyDown(key); });
    return loop.run();
}

void eWidget::close(int code) {
    const CallTrace call(d_->id(), "close", code);
    ModalLoop::finish(*this, code);
}

void eWidget::accept() {
    const CallTrace call(d_->id(), "accept");
    ModalLoop::finish(*this, ModalLoop::accepted);
}

void eWidget::setFocus(eWidget* child) {
    const CallTrace call(d_->id(), "setFocus", WidgetState::traced(child));
    d_->setFocus(child);
}

bool eWidget::keyDown(const eRCKey&) {
    return false;
}
