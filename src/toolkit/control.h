#pragma once
// A control of a form: the state that the program and the user see and change, and the events
// its handlers are written for. Controls are owned by their form and addressed by name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/keys.h"

namespace pravec::toolkit {

class Form;
class Grid;
struct ChartData;

enum class ControlKind {
    Label,
    Edit,
    ComboBox,
    CheckBox,
    RadioButton,
    Button,
    Panel,
    GroupBox,
    DatePicker,
    ScrollBox,
    Grid,
    ProgressBar,
    Chart,
};

enum class Alignment { Left, Right, Center };

// 0xRRGGBB.
using Color = std::uint32_t;
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kRed = 0xFF0000;
inline constexpr Color kBlue = 0x0000FF;
inline constexpr Color kSilver = 0xC0C0C0;
inline constexpr Color kLockedGrey = 0xDDDDDD;
inline constexpr Color kDarkGrey = 0xAAAAAA;
inline constexpr Color kButtonFace = 0xF0F0F0;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Font {
    int size = 0;  // pixels; 0 is the form's default
    bool bold = false;
    Color color = kBlack;
    bool operator==(const Font&) const = default;
};

// How an edit box writes the number it shows (Control::setNumber): `write(value, decimals,
// grouped)` is the form's own notation.
struct NumberFormat {
    std::string (*write)(double value, int decimals, bool grouped) = nullptr;
    int decimals = 0;
    bool grouped = false;
    bool operator==(const NumberFormat&) const = default;
};

// What a modal form answers when it closes.
enum class ModalResult { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

class Control {
  public:
    using Handler = std::function<void(Control&)>;
    using KeyDownHandler = std::function<void(Control&, int& key, Shift shift)>;
    using KeyPressHandler = std::function<void(Control&, char32_t& ch)>;

    Control(Form& form, Control* parent, std::string name, ControlKind kind);
    ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Form& form() const { return form_; }
    Control* parent() const { return parent_; }
    const std::vector<Control*>& children() const { return children_; }

    // The content of an edit box, a drop-down list or a date picker.
    const std::string& text() const {
        if (textPending_)
            writeNumber();
        return text_;
    }
    // Changing the text fires the change event (also when the program writes it).
    void setText(std::string text);

    // Edit boxes that show a number the program keeps. The program sets the number as its text
    // reads back (already rounded as `format` writes it, so that equal numbers are equal texts);
    // the text is written from it only when something reads it (the renderer paints it, a
    // handler or a test reads it). The change event fires as setText fires it, when the text
    // changes. Cost: a comparison; one formatting at the first read of the text, and at once
    // when the box held a text of another (typed, or written with setText).
    void setNumber(double number, const NumberFormat& format);
    // Whether the box still shows the number last set: no text has been set or typed since.
    bool showsNumber() const { return showsNumber_; }
    // The number last set; meaningful while showsNumber().
    double number() const { return number_; }

    // The caption of a label, button, check box, panel or group box.
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool on);
    int tabOrder() const { return tabOrder_; }
    void setTabOrder(int order);

    Color color() const { return color_; }
    void setColor(Color c);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    void setFontColor(Color c);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a);

    const Rect& geometry() const { return geometry_; }
    void setGeometry(const Rect& r);
    void setLeft(int left);
    void setTop(int top);
    int left() const { return geometry_.left; }
    int top() const { return geometry_.top; }
    int width() const { return geometry_.width; }
    int height() const { return geometry_.height; }
    // A docked control fills its parent's top edge (the status line).
    bool dockedTop() const { return dockedTop_; }
    void setDockedTop(bool on);

    // Check boxes and radio buttons. Setting the state fires the click handler when it changes,
    // as the forms expect; checking a radio button unchecks the others of its parent.
    bool checked() const { return checked_; }
    void setChecked(bool on);

    // Drop-down lists: items and the selected index (-1 none). Changing the index from the
    // program fires nothing; a user's choice comes through UserInput.
    const std::vector<std::string>& items() const { return items_; }
    void setItems(std::vector<std::string> items);
    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);

    // Edit boxes: the most characters the user can type or paste (0: no limit) and whether what
    // the user types or pastes is made upper case. Neither changes a text the program writes.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length) { maxLength_ = length; }
    bool upperCase() const { return upperCase_; }
    void setUpperCase(bool on) { upperCase_ = on; }

    // Edit boxes: the selection (caret at start + length).
    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    void select(int start, int length);
    void selectAll();

    // Progress bars: the range and the position within it (kept inside the range).
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    void setRange(int minimum, int maximum);
    void setPosition(int position);

    // A grid's columns, rows and current cell (toolkit/grid.h); raises for any other kind.
    Grid& grid() const;
    // A chart's lines (toolkit/chart.h); raise for any other kind.
    const ChartData& chart() const;
    void setChart(ChartData data);

    // Buttons of a modal form set the form's result when clicked.
    ModalResult modalResult() const { return modalResult_; }
    void setModalResult(ModalResult r) { modalResult_ = r; }

    // Visible and enabled, with every parent visible and enabled, and of a kind that takes it.
    bool canFocus() const;
    bool focused() const;
    void setFocus();
    // Asks the renderer to paint the control now (the model itself has nothing to do).
    void repaint();

    // The text the control held once it had taken the focus (after its enter handler).
    const std::string& textOnEnter() const { return textOnEnter_; }

    Handler onEnter, onExit, onClick, onChange, onMouseDown, onMouseUp, onDblClick;
    // Runs as the focus leaves the control, before its exit handler: a numeric edit box puts a
    // text that is no number back to textOnEnter() there, and writes a number in its format.
    Handler onValidate;
    KeyDownHandler onKeyDown;
    KeyPressHandler onKeyPress;

  private:
    friend class Form;
    void changed();
    // Writes text_ from the number that setNumber left to write.
    void writeNumber() const;
    // Keeps the selection inside a new text.
    void clampSelection();

    Form& form_;
    Control* parent_;
    std::string name_;
    ControlKind kind_;
    std::vector<Control*> children_;

    // Written from number_ on first read while textPending_.
    mutable std::string text_;
    mutable bool textPending_ = false;
    bool showsNumber_ = false;
    double number_ = 0;
    NumberFormat numberFormat_;
    std::string textOnEnter_;
    std::string caption_;
    bool enabled_ = true;
    bool visible_ = true;
    bool readOnly_ = false;
    bool tabStop_ = true;
    int tabOrder_ = 0;
    Color color_ = kWhite;
    Font font_;
    Alignment alignment_ = Alignment::Left;
    Rect geometry_;
    bool dockedTop_ = false;
    bool checked_ = false;
    std::vector<std::string> items_;
    int itemIndex_ = -1;
    int maxLength_ = 0;
    bool upperCase_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    ModalResult modalResult_ = ModalResult::None;
    std::unique_ptr<Grid> grid_;
    std::unique_ptr<ChartData> chart_;
};

}  // namespace pravec::toolkit
