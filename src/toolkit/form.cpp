/*
 * Builds a form's tree of controls, finds them by name, and moves the focus and key events among
 * them. One list owns the controls, while the name index, the top-level list and the parents'
 * child lists hold plain pointers to them. focusNext asks nextTabStop for a target and hands it to
 * setFocus, which runs the validation, exit and enter handlers. While handleKey runs a key,
 * actions given to afterKey wait in a queue that is run afterwards.
 */
#include "toolkit/form.h"

#include <algorithm>

#include "platform/error.h"

namespace pravec::toolkit {

Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) {}

Form::~Form() = default;

Control& Form::add(std::string name, ControlKind kind, Control* parent) {
    if (byName_.contains(name))
        throw Error("Já existe um componente com o nome " + name);
    // The name is copied here, not moved, because the index below still needs it.
    auto control = std::make_unique<Control>(*this, parent, name, kind);
    Control* c = control.get();
    auto& siblings = parent ? parent->children_ : topLevel_;
    // The count is taken before the control joins its siblings, so the third child gets tab order
    // 2.
    c->tabOrder_ = static_cast<int>(siblings.size());
    siblings.push_back(c);
    byName_.emplace(std::move(name), c);
    controls_.push_back(std::move(control));
    return *c;
}

Control* Form::find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

Control& Form::control(std::string_view name) const {
    Control* c = find(name);
    if (!c)
        throw Error("Componente " + std::string(name) + " não encontrado em " + name_);
    return *c;
}

void Form::setCaption(std::string caption) {
    caption_ = std::move(caption);
    notifyForm();
}

void Form::show() {
    visible_ = true;
    notifyForm();
    if (onShow)
        onShow(*this);
}

void Form::close() {
    // The handler runs while the form still counts as visible and active; the observer is told
    // after both flags are down.
    if (onClose)
        onClose(*this);
    visible_ = false;
    active_ = false;
    notifyForm();
}

void Form::activate() {
    if (active_)
        return;
    // Set before the handler runs, so an activate() made from inside it returns at once.
    active_ = true;
    if (onActivate)
        onActivate(*this);
}

void Form::setFocus(Control* target) {
    if (target == focused_)
        return;
    if (target && &target->form() != this)
        return;
    Control* old = focused_;
    // No control has the focus while the old one's handlers run. A setFocus call from one of them
    // therefore finds no old control and does not fire the exit events a second time.
    focused_ = nullptr;
    if (old) {
        notify(*old);
        if (old->onValidate)
            old->onValidate(*old);
        if (old->onExit)
            old->onExit(*old);
        // The exit handler moved the focus itself; that move fired its own events.
        if (focused_)
            return;
    }
    focused_ = target;
    if (target) {
        // An edit box that takes the focus selects its text, so that typing replaces it.
        if (target->kind() == ControlKind::Edit || target->kind() == ControlKind::DatePicker)
            target->selectAll();
        notify(*target);
        if (target->onEnter)
            target->onEnter(*target);
        // Taken after the enter handler, so text that handler puts in counts as the starting text.
        // It is skipped when the handler has moved the focus elsewhere.
        if (focused_ == target)
            target->textOnEnter_ = target->text();
    }
}

namespace {

void collectTabStops(const std::vector<Control*>& level, std::vector<Control*>& out) {
    std::vector<Control*> ordered(level);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Control* a, const Control* b) {
        return a->tabOrder() < b->tabOrder();
    });
    for (Control* c : ordered) {
        // A hidden or disabled container takes its whole subtree out of the tab order.
        if (!c->visible() || !c->enabled())
            continue;
        if (c->canFocus() && c->tabStop())
            out.push_back(c);
        collectTabStops(c->children(), out);
    }
}

// Every control in tab order, tab stop or not, so that a position can be found for any control.
void collectAll(const std::vector<Control*>& level, std::vector<const Control*>& out) {
    std::vector<Control*> ordered(level);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Control* a, const Control* b) {
        return a->tabOrder() < b->tabOrder();
    });
    for (Control* c : ordered) {
        out.push_back(c);
        collectAll(c->children(), out);
    }
}

}  // namespace

std::vector<Control*> Form::tabStops() const {
    std::vector<Control*> out;
    collectTabStops(topLevel_, out);
    return out;
}

Control* Form::nextTabStop(const Control* from, bool forward) const {
    std::vector<const Control*> all;
    collectAll(topLevel_, all);
    const auto n = static_cast<long>(all.size());
    if (n == 0)
        return nullptr;
    // With no starting control, or one not found in the list, the search starts just outside it:
    // at -1 going forward, so index 0 is tried first, or at n going back, so n - 1 is.
    long pos = from ? std::find(all.begin(), all.end(), from) - all.begin() : (forward ? -1 : n);
    if (pos == n && from)
        pos = forward ? -1 : n;
    for (long step = 1; step <= n; ++step) {
        // Adding n keeps the index from going negative: with n = 4, stepping back from 0 gives -1,
        // then 3.
        const long i = ((forward ? pos + step : pos - step) % n + n) % n;
        auto* c = const_cast<Control*>(all[i]);
        if (c != from && c->canFocus() && c->tabStop())
            return c;
    }
    return nullptr;
}

void Form::focusNext(const Control* from, bool forward) {
    if (Control* next = nextTabStop(from, forward))
        setFocus(next);
}

void Form::afterKey(std::function<void()> action) {
    if (inKey_) {
        afterKey_.push_back(std::move(action));
    } else {
        action();
    }
}

void Form::handleKey(const std::function<void()>& key) {
    // A key raised while another is being handled shares the outer key's queue, so its put-off
    // actions wait for the outer key too.
    if (inKey_) {
        key();
        return;
    }
    // Resets the state even when the key or an action throws; actions still waiting are then
    // dropped.
    struct InKey {
        Form& form;
        explicit InKey(Form& f) : form(f) { form.inKey_ = true; }
        ~InKey() {
            form.inKey_ = false;
            form.afterKey_.clear();
        }
    } guard(*this);
    key();
    // Cleared before the queue runs, so an action that calls afterKey() has its own action run at
    // once.
    inKey_ = false;
    for (std::size_t i = 0; i < afterKey_.size(); ++i) {
        auto action = std::move(afterKey_[i]);
        action();
    }
}

void Form::setTabOrder(const std::vector<Control*>& order) {
    int i = 0;
    for (Control* c : order)
        c->setTabOrder(i++);
}

}  // namespace pravec::toolkit
