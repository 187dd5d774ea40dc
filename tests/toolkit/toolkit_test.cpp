/*
 * Tests the toolkit's form, its controls and the scripted dialogs without a screen. UserInput
 * plays the user's keys, clicks and focus moves on a Form, while direct calls on a Control stand
 * for what the program does; several tests turn on the difference between the two. Handlers write
 * to the fixture's events list, and the order of that list is what most focus and key tests
 * compare. The last two tests use ScriptedDialogs alone, without the fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/error.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::toolkit {
namespace {

class ToolkitTest : public ::testing::Test {
  protected:
    // The order of these members matters: the form is built on the application and the input on
    // the form, and they are destroyed in reverse.
    Application app;
    Form form{app, "Form"};
    UserInput input{form};
    std::vector<std::string> events;

    // Makes an edit box that logs its enter and exit. A test that needs other behaviour assigns
    // its own handler afterwards, which replaces the logging one.
    Control& edit(const std::string& name, Control* parent = nullptr) {
        Control& c = form.add(name, ControlKind::Edit, parent);
        c.onEnter = [this](Control& s) { events.push_back("enter " + s.name()); };
        c.onExit = [this](Control& s) { events.push_back("exit " + s.name()); };
        return c;
    }
};

TEST_F(ToolkitTest, FocusMoveFiresExitThenEnterOnceEach) {
    Control& a = edit("a");
    Control& b = edit("b");
    input.focus(a);
    input.focus(b);
    // b has the focus already, so this second call must add no event.
    input.focus(b);
    EXPECT_EQ(events, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
    EXPECT_EQ(form.focused(), &b);
}

TEST_F(ToolkitTest, ExitHandlerThatMovesTheFocusWins) {
    Control& a = edit("a");
    Control& b = edit("b");
    Control& c = edit("c");
    input.focus(a);
    // The move to b is under way when this handler sends the focus to c. The list must hold no
    // "enter b": the handler's move replaces the one that set it off.
    a.onExit = [&](Control&) {
        events.push_back("exit a");
        c.setFocus();
    };
    input.focus(b);
    EXPECT_EQ(events, (std::vector<std::string>{"enter a", "exit a", "enter c"}));
    EXPECT_EQ(form.focused(), &c);
}

TEST_F(ToolkitTest, EnterHandlerThatMovesTheFocusExitsAgain) {
    Control& a = edit("a");
    Control& b = edit("b");
    // Here b has been entered before the focus is sent on, so it gets its exit as well; its exit
    // handler is still the one from edit().
    b.onEnter = [&](Control&) {
        events.push_back("enter b");
        a.setFocus();
    };
    input.focus(b);
    EXPECT_EQ(events, (std::vector<std::string>{"enter b", "exit b", "enter a"}));
}

TEST_F(ToolkitTest, FormSeesKeyDownBeforeTheControlAndKeyPressCanChangeOrDropIt) {
    Control& a = edit("a");
    form.onKeyDown = [&](Control* target, int& key, Shift) {
        events.push_back("form down " + target->name() + " " + std::to_string(key));
    };
    a.onKeyDown = [&](Control&, int& key, Shift) {
        events.push_back("down " + std::to_string(key));
    };
    // The character is passed by reference: a changed one is typed instead and 0 types nothing, so
    // "1.x5" arrives as "1,5".
    a.onKeyPress = [&](Control&, char32_t& ch) {
        events.push_back("press");
        if (ch == U'.')
            ch = U',';
        if (ch == U'x')
            ch = 0;
    };
    input.focus(a);
    // Drops the "enter a" of the focus move, so that the indexes below start at the first key.
    events.clear();
    input.type("1.x5");
    EXPECT_EQ(a.text(), "1,5");
    // An ASSERT, because the next lines index the first three events and must not run on a shorter
    // list.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "form down a 49");
    EXPECT_EQ(events[1], "down 49");
    EXPECT_EQ(events[2], "press");
}

TEST_F(ToolkitTest, EditingReplacesTheSelectionAndBackspaceDeletes) {
    Control& a = edit("a");
    input.typeInto(a, "Cálculo");
    EXPECT_EQ(a.text(), "Cálculo");
    input.pressBackspace();
    EXPECT_EQ(a.text(), "Cálcul");
    // The box still has the focus and a text, yet typeInto() replaces that text and does not
    // append to it.
    input.typeInto(a, "7");
    EXPECT_EQ(a.text(), "7");
    a.setReadOnly(true);
    input.type("8");
    EXPECT_EQ(a.text(), "7");

    a.setReadOnly(false);
    a.setText("12,50");
    // A selection of length 0 is just the caret, here after "12", so Delete takes the comma that
    // follows it.
    a.select(2, 0);
    input.pressKey(keys::Delete);
    EXPECT_EQ(a.text(), "1250");
}

TEST_F(ToolkitTest, AnUpperCaseBoxOfFourCharactersTakesNoMoreTypedOrPasted) {
    Control& a = edit("a");
    a.setMaxLength(4);
    a.setUpperCase(true);
    // The limit counts characters, not bytes: Ç takes two bytes in UTF-8, so a limit of four bytes
    // would stop at "ABÇ".
    input.typeInto(a, "abçde");
    EXPECT_EQ(a.text(), "ABÇD");
    // A selection typed over makes room.
    a.select(1, 2);
    // The selection covers "BÇ". With those two gone the text is below its limit, and x goes in as
    // X.
    input.type("x");
    EXPECT_EQ(a.text(), "AXD");
    input.paste(a, "zzzzzz");
    EXPECT_EQ(a.text(), "ZZZZ");
    // The program's own text is kept as written.
    a.setText("abcdef");
    EXPECT_EQ(a.text(), "abcdef");
}

TEST_F(ToolkitTest, AnEditTakingTheFocusSelectsItsTextSoTypingReplacesIt) {
    Control& a = edit("a");
    Control& b = edit("b");
    a.setText("0");
    // The focus starts on b so that the next line is a real move into a, which is what selects the
    // text.
    input.focus(b);
    input.focus(a);
    input.type("15");
    EXPECT_EQ(a.text(), "15");
}

TEST_F(ToolkitTest, CharacterGoesToTheControlWhereTheKeyWasPressed) {
    Control& a = edit("a");
    Control& b = edit("b");
    // The form sees the key first and moves the focus while the key is still being handled. The
    // character that follows must reach a, where the key went down, and not the newly focused b.
    form.onKeyDown = [&](Control*, int& key, Shift) {
        if (key == keys::Enter)
            b.setFocus();
    };
    std::string pressedIn;
    a.onKeyPress = [&](Control& s, char32_t&) { pressedIn = s.name(); };
    input.focus(a);
    input.pressEnter();
    EXPECT_EQ(pressedIn, "a");
    EXPECT_EQ(form.focused(), &b);
}

TEST_F(ToolkitTest, AFocusMovePutOffByAKeyRunsOnceTheKeyHasReachedItsControl) {
    Control& a = edit("a");
    Control& b = edit("b");
    a.onExit = [&](Control& s) { events.push_back("exit a with \"" + s.text() + "\""); };
    form.onKeyDown = [&](Control* target, int& key, Shift) {
        // target is copied into the callback because the callback runs after this handler has
        // returned, when a reference to the parameter would no longer be valid.
        if (key == keys::Backspace)
            form.afterKey([&, target] { form.focusNext(target, false); });
    };
    input.typeInto(b, "x");
    input.typeInto(a, "12,50");
    events.clear();
    input.pressBackspace();
    // The exit sees "12,5", so the Backspace had done its work before the focus moved. With two
    // stops the move from a ends at b in either direction.
    EXPECT_EQ(events, (std::vector<std::string>{"exit a with \"12,5\"", "enter b"}));
    // Outside a key the move is made at once.
    form.afterKey([&] { a.setFocus(); });
    EXPECT_EQ(form.focused(), &a);
}

TEST_F(ToolkitTest, ValidationRunsBeforeTheExitAndTheTextOnEnterIsKept) {
    Control& a = edit("a");
    Control& b = edit("b");
    a.setText("7");
    // The enter handler changes the text, and textOnEnter() has to give the "8" it left, not the
    // "7" from before.
    a.onEnter = [](Control& s) { s.setText("8"); };
    a.onValidate = [&](Control& s) {
        events.push_back("validate " + s.name() + " " + s.textOnEnter());
        // Validation puts the kept text back over the pasted "x", and the exit handler that runs
        // next already sees it.
        s.setText(s.textOnEnter());
    };
    a.onExit = [&](Control& s) { events.push_back("exit a with " + s.text()); };
    input.focus(a);
    input.paste(a, "x");
    input.focus(b);
    EXPECT_EQ(events, (std::vector<std::string>{"validate a 8", "exit a with 8", "enter b"}));
}

// A box showing a number writes its text only when it is read, and its change event and the
// renderer's notice come as a text's would: when what it shows changes, not when the same number
// comes again, nor when a number whose text the box already holds replaces a typed text.
int numberWrites = 0;
// The odd form, 3 with two decimals gives "300/2", shows in a test that this function wrote the
// text. A plain function has no state of its own, so the count is kept outside it.
std::string countedWrite(double v, int decimals, bool) {
    ++numberWrites;
    return std::to_string(static_cast<int>(v * 100)) + "/" + std::to_string(decimals);
}

TEST_F(ToolkitTest, ANumberIsWrittenWhenReadAndChangesAsItsTextWould) {
    const NumberFormat twoDecimals{countedWrite, 2, false};
    int& writes = numberWrites;
    // The counter outlives the test, so it starts again at 0 for a repeated run in the same
    // process.
    writes = 0;
    Control& box = edit("box");
    int changes = 0;
    int notices = 0;
    box.onChange = [&](Control&) { ++changes; };
    form.setObserver([&](Control&) { ++notices; });

    box.setText("1.5");
    box.setNumber(1.5, twoDecimals);  // another text: compared at once
    EXPECT_EQ(writes, 1);
    box.setNumber(2.5, twoDecimals);
    box.setNumber(2.5, twoDecimals);
    box.setNumber(3, twoDecimals);
    // Still one write: once the box shows a number, the next number is compared with it as a
    // number, so 2.5, 2.5 and 3 need no text.
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(box.showsNumber());
    EXPECT_EQ(box.number(), 3);
    EXPECT_EQ(box.text(), "300/2");
    EXPECT_EQ(box.text(), "300/2");
    // The first read of the text wrote it; the second took the text already kept.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(changes, 4);  // "1.5", 1.5, 2.5, 3
    EXPECT_EQ(notices, 4);

    box.setText("300/2");  // the same text: the number stands
    EXPECT_TRUE(box.showsNumber());
    input.focus(box);
    input.type("9");
    EXPECT_FALSE(box.showsNumber());
    EXPECT_EQ(box.text(), "9");
    box.setText("300/2");
    box.setNumber(3, twoDecimals);  // the text it already holds
    EXPECT_TRUE(box.showsNumber());
    // Two more changes since the 4 above: the typed "9" and the text "300/2". The number 3 set
    // after them has the same text, so it turns the box back into one showing a number without a
    // change.
    EXPECT_EQ(changes, 6);
}

TEST_F(ToolkitTest, CheckBoxFiresClickWhenTheProgramChangesIt) {
    Control& box = form.add("box", ControlKind::CheckBox);
    int clicks = 0;
    box.onClick = [&](Control&) { ++clicks; };
    box.setChecked(true);
    box.setChecked(true);
    box.setChecked(false);
    input.click(box);
    // The three clicks are the first tick, the untick and the user's click; setting true a second
    // time changes nothing and fires nothing.
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(box.checked());
}

TEST_F(ToolkitTest, SpacePressesTheFocusedButtonAndTicksTheFocusedBox) {
    Control& box = form.add("box", ControlKind::CheckBox);
    Control& button = form.add("button", ControlKind::Button);
    int clicks = 0;
    button.onClick = [&](Control&) { ++clicks; };
    input.focus(box);
    input.type(" ");
    EXPECT_TRUE(box.checked());
    input.focus(button);
    input.type(" ");
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitTest, RadioButtonsOfOneParentExcludeEachOther) {
    Control& group = form.add("group", ControlKind::GroupBox);
    Control& r1 = form.add("r1", ControlKind::RadioButton, &group);
    Control& r2 = form.add("r2", ControlKind::RadioButton, &group);
    // This button sits directly on the form, outside the group box, so ticking r2 must leave it
    // ticked.
    Control& other = form.add("other", ControlKind::RadioButton);
    r1.setChecked(true);
    other.setChecked(true);
    r2.setChecked(true);
    EXPECT_FALSE(r1.checked());
    EXPECT_TRUE(r2.checked());
    EXPECT_TRUE(other.checked());
}

TEST_F(ToolkitTest, TabOrderSkipsWhatCannotTakeTheFocusAndWraps) {
    Control& panel = form.add("panel", ControlKind::Panel);
    Control& a = edit("a");
    Control& b = edit("b", &panel);
    Control& c = edit("c", &panel);
    Control& d = edit("d");
    // Each call orders the children of one parent. The stops follow the tree: the panel comes
    // first, so its children c and b precede a and d.
    Form::setTabOrder({&panel, &a, &d});
    Form::setTabOrder({&c, &b});
    EXPECT_EQ(form.tabStops(), (std::vector<Control*>{&c, &b, &a, &d}));

    c.setTabStop(false);
    d.setEnabled(false);
    // c is no longer a stop itself but still serves as the place to start from.
    EXPECT_EQ(form.nextTabStop(&c, true), &b);
    EXPECT_EQ(form.nextTabStop(&a, true), &b);  // d is disabled, so it wraps
    // Going backwards from b, c is skipped, the search wraps to the end, d is skipped as disabled,
    // and a is left.
    EXPECT_EQ(form.nextTabStop(&b, false), &a);
    panel.setVisible(false);
    EXPECT_EQ(form.tabStops(), (std::vector<Control*>{&a}));
    // With a as the only stop the answer is null, not a itself.
    EXPECT_EQ(form.nextTabStop(&a, true), nullptr);
}

TEST_F(ToolkitTest, HidingOrDisablingTheFocusedControlTakesTheFocusAway) {
    Control& a = edit("a");
    input.focus(a);
    a.setVisible(false);
    EXPECT_EQ(form.focused(), nullptr);
    // Losing the focus by being hidden still runs the exit handler, although no other control
    // takes the focus.
    EXPECT_EQ(events.back(), "exit a");
}

TEST_F(ToolkitTest, ErrorsOfAnEventGoToTheOneHandlerAndTheFormStaysUsable) {
    Control& a = edit("a");
    Control& button = form.add("button", ControlKind::Button);
    button.onClick = [](Control&) { throw Error("falhou"); };
    std::vector<std::string> handled;
    app.setErrorHandler([&](const std::exception& e) { handled.push_back(e.what()); });
    input.click(button);
    // The second click shows that the first exception left the button working.
    input.click(button);
    input.typeInto(a, "12");
    EXPECT_EQ(handled, (std::vector<std::string>{"falhou", "falhou"}));
    EXPECT_EQ(a.text(), "12");
}

TEST_F(ToolkitTest, WithoutAHandlerAnErrorIsShown) {
    Control& button = form.add("button", ControlKind::Button);
    // Not the toolkit's own Error type: any standard exception has to end up as a message.
    button.onClick = [](Control&) { throw std::logic_error("inesperado"); };
    auto dialogs = std::make_shared<ScriptedDialogs>();
    app.setDialogs(dialogs);
    input.click(button);
    EXPECT_EQ(dialogs->messages(), (std::vector<std::string>{"inesperado"}));
}

TEST_F(ToolkitTest, DisabledOrHiddenButtonsDoNotClick) {
    Control& button = form.add("button", ControlKind::Button);
    int clicks = 0;
    button.onClick = [&](Control&) { ++clicks; };
    button.setEnabled(false);
    input.click(button);
    // Enabled again before it is hidden, so the second click tests visibility alone.
    button.setEnabled(true);
    button.setVisible(false);
    input.click(button);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ToolkitTest, ChoosingAnItemFiresChangeThenClickButTheProgramDoesNot) {
    Control& list = form.add("list", ControlKind::ComboBox);
    list.setItems({"VORTA", "KARVEL"});
    list.onChange = [&](Control&) { events.push_back("change"); };
    list.onClick = [&](Control& s) { events.push_back("click " + s.text()); };
    // The handlers are already set, so an event fired by the program's own choice would show up in
    // the list below.
    list.setItemIndex(0);
    input.choose(list, "KARVEL");
    // The click handler reads the new text, so the item is in place before either event reaches
    // the program.
    EXPECT_EQ(events, (std::vector<std::string>{"change", "click KARVEL"}));
    EXPECT_EQ(list.itemIndex(), 1);
}

TEST_F(ToolkitTest, ActivationRunsOnceUntilTheFormIsDeactivated) {
    int activations = 0;
    form.onActivate = [&](Form&) { ++activations; };
    input.activateForm();
    input.activateForm();
    input.deactivateForm();
    input.activateForm();
    // The second call finds the form active and counts for nothing; only a deactivation lets the
    // event fire again.
    EXPECT_EQ(activations, 2);
}

TEST(ScriptedDialogsTest, AnswersInOrderAndRecordsEverything) {
    ScriptedDialogs dialogs;
    // Queued answers are used up in order, one for each box, and win over the default: here No,
    // though the box offers Yes.
    dialogs.answer(Button::No);
    EXPECT_EQ(
        dialogs.message("Gravar?", MessageType::Confirmation, Buttons::YesNo, "", Button::Yes),
        Button::No);
    // Nothing queued: the box's default button, as Enter would press it.
    EXPECT_EQ(dialogs.message("Pronto", MessageType::Information, Buttons::Ok, "", Button::Ok),
              Button::Ok);
    EXPECT_EQ(dialogs.message("Apagar?", MessageType::Confirmation, Buttons::YesNo, "", Button::No),
              Button::No);
    EXPECT_EQ(dialogs.shown()[2].defaultButton, Button::No);
    // A queued nullopt is the user cancelling. The next box has nothing queued and returns its
    // initial text "x".
    dialogs.answerInput(std::nullopt);
    EXPECT_EQ(dialogs.inputBox("Lote", "Nome", "x"), std::nullopt);
    EXPECT_EQ(dialogs.inputBox("Lote", "Nome", "x"), std::optional<std::string>("x"));
    EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"Gravar?", "Pronto", "Apagar?"}));
    // shown() also counts the two input boxes, while messages() has just the three message boxes.
    EXPECT_EQ(dialogs.shown().size(), 5u);
}

TEST(ScriptedDialogsTest, ModalFormRunsItsScript) {
    Application app;
    Form modal(app, "FormFlags");
    Control& box = modal.add("chFlag", ControlKind::CheckBox);
    ScriptedDialogs dialogs;
    // The script gets the form passed to showModal() and acts on it as the user would. It serves
    // one showing: the second call finds no script and returns Cancel.
    dialogs.answerModal([&](Form& f) {
        f.control("chFlag").setChecked(true);
        return ModalResult::Ok;
    });
    EXPECT_EQ(dialogs.showModal(modal), ModalResult::Ok);
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(dialogs.showModal(modal), ModalResult::Cancel);
}

}  // namespace
}  // namespace pravec::toolkit
