#pragma once
// A window of named controls. The form owns its controls, keeps the focus and the tab order, and
// sees every key before the focused control does.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/control.h"

namespace pravec::toolkit {

class Application;

class Form {
  public:
    using Handler = std::function<void(Form&)>;
    using KeyDownHandler = std::function<void(Control* target, int& key, Shift shift)>;
    // Told of every change of a control's state, so that a renderer can mirror it.
    using Observer = std::function<void(Control&)>;

    Form(Application& app, std::string name);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    Application& application() const { return app_; }
    const std::string& name() const { return name_; }

    // Adds a control; names are unique within the form. A new control comes last in its
    // parent's tab order.
    Control& add(std::string name, ControlKind kind, Control* parent = nullptr);
    Control* find(std::string_view name) const;
    // The control of that name; raises an Error when there is none.
    Control& control(std::string_view name) const;
    // Top-level controls, in the order they were added.
    const std::vector<Control*>& topLevel() const { return topLevel_; }
    // Every control, in the order they were added.
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    const Rect& geometry() const { return geometry_; }
    void setGeometry(const Rect& r) { geometry_ = r; }
    int width() const { return geometry_.width; }
    int height() const { return geometry_.height; }
    bool borderless() const { return borderless_; }
    void setBorderless(bool on) { borderless_ = on; }
    bool maximized() const { return maximized_; }
    void setMaximized(bool on) { maximized_ = on; }
    // A dialog's frame: a title bar without buttons (a modal form keeps its size and is centred
    // on the window it is shown over).
    bool dialogFrame() const { return dialogFrame_; }
    void setDialogFrame(bool on) { dialogFrame_ = on; }

    bool visible() const { return visible_; }
    // Shows the form without waiting (the renderer puts it on screen).
    void show();
    // Runs the close handler and hides the form.
    void close();
    // The toolkit activates the form: the activation handler runs, once until the form is
    // deactivated again (another window, a message box, took over).
    void activate();
    void deactivate() { active_ = false; }
    bool active() const { return active_; }

    // Modal forms: the result that ends the modal loop.
    ModalResult modalResult() const { return modalResult_; }
    void setModalResult(ModalResult r) { modalResult_ = r; }

    Control* focused() const { return focused_; }
    // Moves the focus: the old control's validation and exit, then the new control's enter, each
    // once. A
    // handler that moves the focus again starts a move of its own. Null takes the focus away.
    // An edit box selects all of its text as it takes the focus.
    void setFocus(Control* target);

    // The focusable tab stops in tab order (containers first, then their children).
    std::vector<Control*> tabStops() const;
    // The next (or previous) tab stop after `from`, wrapping around; `from` need not be one.
    Control* nextTabStop(const Control* from, bool forward) const;
    void focusNext(const Control* from, bool forward);

    // Runs `action` once the key being handled has reached the control where it was pressed (its
    // character typed or deleted there); outside a key event, at once. A key handler that moves
    // the focus and lets the key go on to its control moves it so: the control takes the key
    // first, and its exit handler then sees the text as it will stay.
    void afterKey(std::function<void()> action);
    // Handles one key (UserInput does): runs `key`, then what afterKey() put off, in order.
    void handleKey(const std::function<void()>& key);
    // Assigns tab orders 0, 1, 2, ... to these controls, in this order.
    static void setTabOrder(const std::vector<Control*>& order);

    // Events of the form itself.
    Handler onActivate, onClose, onShow;
    KeyDownHandler onKeyDown;  // sees every key first

    void setObserver(Observer observer) { observer_ = std::move(observer); }
    void notify(Control& c) const {
        if (observer_)
            observer_(c);
    }
    void setFormObserver(Handler h) { formObserver_ = std::move(h); }

  private:
    void notifyForm() {
        if (formObserver_)
            formObserver_(*this);
    }

    Application& app_;
    std::string name_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<Control*> topLevel_;
    // Looked up by the name as given, without making a string of it.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, Control*, NameHash, std::equal_to<>> byName_;
    std::string caption_;
    Color color_ = kButtonFace;
    Rect geometry_{0, 0, 1280, 800};
    bool borderless_ = false;
    bool maximized_ = false;
    bool dialogFrame_ = false;
    bool visible_ = false;
    bool active_ = false;
    ModalResult modalResult_ = ModalResult::None;
    Control* focused_ = nullptr;
    bool inKey_ = false;
    std::vector<std::function<void()>> afterKey_;
    Observer observer_;
    Handler formObserver_;
};

// A control of a form by its name, looked up at its first use and kept: a form keeps its controls
// for its whole life, so a module that works on a control at every load pays the lookup once.
class NamedControl {
  public:
    NamedControl(const Form& form, const char* name) : form_(&form), name_(name) {}

    // Raises as Form::control does when the form has no such control.
    Control& operator*() const {
        if (control_ == nullptr)
            control_ = &form_->control(name_);
        return *control_;
    }
    Control* operator->() const { return &**this; }
    // Null while the form has no such control (Form::find).
    Control* find() const {
        if (control_ == nullptr)
            control_ = form_->find(name_);
        return control_;
    }

  private:
    const Form* form_;
    const char* name_;
    mutable Control* control_ = nullptr;
};

}  // namespace pravec::toolkit
