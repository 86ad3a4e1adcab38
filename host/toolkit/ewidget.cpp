#include "ewidget.h"

#include <algorithm>

#include "calltrace.h"
#include "desktop.h"
#include "modalloop.h"
#include "screengeometry.h"

namespace {
int lastWidgetId = 0;
}

eWidget::eWidget(eWidget* parent, int takefocus)
    : parent_(parent), focus_(nullptr), takefocus_(takefocus), decoLoaded_(false),
      id_(++lastWidgetId) {
    if (parent_)
        parent_->children_.push_back(this);
}

eWidget::~eWidget() {
    // Children go first, last created first; each is detached so it does not
    // touch this list while it is being emptied.
    while (!children_.empty()) {
        eWidget* child = children_.back();
        children_.pop_back();
        child->parent_ = nullptr;
        delete child;
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        if (parent_->focus_ == this)
            parent_->focus_ = nullptr;
    }
    Desktop::instance().remove(*this);
}

void eWidget::move(const ePoint& where) {
    const CallTrace call(id_, "move", traced::Point{where.x, where.y});
    // A top-level window is placed by its frame, whose title bar lies above the client area.
    position_ = parent_ ? where : ePoint(where.x, where.y + geometry::titleBarHeight);
}

void eWidget::resize(const eSize& newSize) {
    const CallTrace call(id_, "resize", traced::Size{newSize.width, newSize.height});
    size_ = parent_ ? newSize
                    : eSize(newSize.width, std::max(0, newSize.height - geometry::titleBarHeight));
}

void eWidget::setText(const eString& newText) {
    const CallTrace call(id_, "setText", newText);
    text_ = newText;
}

int eWidget::loadDeco() {
    const CallTrace call(id_, "loadDeco");
    decoLoaded_ = true;
    return 0;
}

void eWidget::show() {
    const CallTrace call(id_, "show");
    if (!parent_)
        Desktop::instance().raise(*this);
    if (!focus_)
        stepFocus(+1);
}

void eWidget::hide() {
    const CallTrace call(id_, "hide");
    if (!parent_)
        Desktop::instance().remove(*this);
}

int eWidget::exec() {
    const CallTrace call(id_, "exec");
    ModalLoop loop(*this, [this](const eRCKey& key) { keyDown(key); });
    return loop.run();
}

void eWidget::close(int code) {
    const CallTrace call(id_, "close", code);
    ModalLoop::finish(*this, code);
}

void eWidget::accept() {
    const CallTrace call(id_, "accept");
    ModalLoop::finish(*this, ModalLoop::accepted);
}

void eWidget::setFocus(eWidget* child) {
    const CallTrace call(id_, "setFocus", traced::Widget{child ? child->id_ : 0});
    if (child && child->parent_ == this && child->takefocus_ != 0)
        focus_ = child;
}

void eWidget::stepFocus(int direction) {
    std::vector<eWidget*> focusable;
    std::copy_if(children_.begin(), children_.end(), std::back_inserter(focusable),
                 [](const eWidget* child) { return child->takefocus_ != 0; });
    if (focusable.empty())
        return;
    const auto found = std::find(focusable.begin(), focusable.end(), focus_);
    if (found == focusable.end()) {
        focus_ = direction > 0 ? focusable.front() : focusable.back();
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(focusable.size());
    const auto index = (found - focusable.begin() + direction + count) % count;
    focus_ = focusable[static_cast<std::size_t>(index)];
}

bool eWidget::keyDown(const eRCKey&) {
    return false;
}
