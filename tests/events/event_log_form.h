// A form for the event tests that writes down every handler it runs, with the clock at that moment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/layout.h"
#include "platform/edit_box.h"
#include "platform/form.h"
#include "platform/headless/headless_application.h"

namespace velmor::platform::testing {

// Turns handler calls into text entries in Log, in the order they happen, so that a test can
// compare a whole run of events with a list. Input injected into the application reaches the
// overrides, which append to Log; only Note adds the clock. A test can act from inside the
// key-down handler through OnKeyDownHook, and releasing the right button ends the program. The
// fixture below starts such a form and clears what the start logged.
class EventLogForm : public Form {
public:
    explicit EventLogForm(HeadlessApplication& app) : Form(app), Edit(*this), app_(app) {
        Edit.Left = game::kNameBox.Left;
        Edit.Top = game::kNameBox.Top;
        Edit.Width = game::kNameBox.Width();
        Edit.Height = game::kNameBox.Height();
        Edit.MaxLength = 10;
        AddControl(Edit);
    }

    void FormPaint() override { Log.push_back("paint"); }
    // The entry is written before the hook runs, so whatever the hook logs comes after it. The
    // hook gets a copy of the key and cannot change it for the caller. Key 72 with Shift gives
    // "down 72 shift".
    void FormKeyDown(std::uint16_t& key, ShiftState shift) override {
        Log.push_back("down " + std::to_string(key) + (shift.Shift ? " shift" : "") + (shift.Ctrl ? " ctrl" : ""));
        if (OnKeyDownHook) {
            OnKeyDownHook(key);
        }
    }
    // Without the cast a signed char would print 0xC6 as -58 instead of 198.
    void FormKeyPress(char& key) override { Log.push_back("char " + std::to_string(static_cast<unsigned char>(key))); }
    void FormKeyUp(std::uint16_t& key, ShiftState /*shift*/) override { Log.push_back("up " + std::to_string(key)); }
    void FormMouseDown(MouseButton button, ShiftState /*shift*/, int x, int y) override {
        Log.push_back("press " + ButtonName(button) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void FormMouseUp(MouseButton button, ShiftState /*shift*/, int x, int y) override {
        Log.push_back("release " + ButtonName(button) + " " + std::to_string(x) + " " + std::to_string(y));
        if (button == MouseButton::Right) {
            App().Terminate();
        }
    }
    void ApplicationActivated() override { Log.push_back("activate"); }
    void ApplicationDeactivated() override { Log.push_back("deactivate"); }

    // Writes an entry stamped with the virtual clock.
    void Note(const std::string& what) { Log.push_back(what + " @" + std::to_string(app_.NowMs())); }

    EditBox Edit;
    std::vector<std::string> Log;
    std::function<void(std::uint16_t)> OnKeyDownHook;

private:
    static std::string ButtonName(MouseButton button) {
        switch (button) {
            case MouseButton::Left: return "left";
            case MouseButton::Right: return "right";
            case MouseButton::Middle: return "middle";
        }
        return "?";
    }

    // A reference, so the application must outlive the form.
    HeadlessApplication& app_;
};

// A started form with the keyboard focus on the window and an empty log.
class StartedFormTest : public ::testing::Test {
protected:
    // The log is cleared last, so that neither the start nor the change of focus leaves an entry
    // in it.
    void SetUp() override {
        app.Run(form);
        form.SetFocus(nullptr);
        form.Log.clear();
    }

    // Declared before the form, which is built on it and destroyed first.
    HeadlessApplication app;
    EventLogForm form{app};
};

}  // namespace velmor::platform::testing
