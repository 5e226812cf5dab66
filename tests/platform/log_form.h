// A form for the platform's tests that writes down every handler it runs, with a text box laid out
// as the game's name box.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/layout.h"
#include "platform/application.h"
#include "platform/edit_box.h"
#include "platform/error.h"
#include "platform/form.h"

namespace velmor::platform::testing {

// Lays a box out as the game's name box: place, colours, font, length limit and first text.
inline void MakeNameBox(EditBox& box) {
    box.Left = game::kNameBox.Left;
    box.Top = game::kNameBox.Top;
    box.Width = game::kNameBox.Width();
    box.Height = game::kNameBox.Height();
    box.Color = clSilver;
    box.Font.Name = "Courier New";
    box.Font.Size = 12;
    box.Font.Bold = true;
    box.MaxLength = 10;
    box.SetText("NoName");
}

// The log's entries: "create", "paint", "down 65 shift ctrl", "char 97", "up 65", "press left 10 20",
// "release right 10 20", "activate", "deactivate", "window deactivated", and "box down 65", "box char 97", "box up 65" for
// the keys that reach the box. A right release ends the program, as in the game.
class LogForm : public Form {
public:
    explicit LogForm(Application& app) : Form(app), Edit1(*this) {
        MakeNameBox(Edit1);
        Edit1.OnKeyDown = [this](std::uint16_t& key) { Log.push_back("box down " + std::to_string(key)); };
        Edit1.OnKeyPress = [this](char& key) { Log.push_back("box char " + CharCode(key)); };
        Edit1.OnKeyUp = [this](std::uint16_t& key) { Log.push_back("box up " + std::to_string(key)); };
        AddControl(Edit1);
    }

    void FormCreate() override { Log.push_back("create"); }
    void FormPaint() override {
        Log.push_back("paint");
        if (FailPaint) {
            throw Error("ab03.bmp: file not found");
        }
    }
    void FormKeyDown(std::uint16_t& key, ShiftState shift) override {
        Log.push_back("down " + std::to_string(key) + (shift.Shift ? " shift" : "") + (shift.Ctrl ? " ctrl" : ""));
        if (OnKeyDownHook) {
            OnKeyDownHook(key);
        }
    }
    void FormKeyPress(char& key) override { Log.push_back("char " + CharCode(key)); }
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
    void FormDeactivate() override { Log.push_back("window deactivated"); }
    bool AwaitingAnswers() const override { return Awaited > 0; }

    // Writes an entry stamped with the application's clock.
    void Note(const std::string& what) { Log.push_back(what + " @" + std::to_string(App().NowMs())); }

    EditBox Edit1;
    std::vector<std::string> Log;
    // Makes the paint handler raise an error after its entry.
    bool FailPaint = false;
    // How many answers from other threads the form still waits for.
    int Awaited = 0;
    // Runs at the end of the key-down handler.
    std::function<void(std::uint16_t)> OnKeyDownHook;

private:
    static std::string CharCode(char key) { return std::to_string(static_cast<unsigned char>(key)); }
    static std::string ButtonName(MouseButton button) {
        switch (button) {
            case MouseButton::Left: return "left";
            case MouseButton::Right: return "right";
            case MouseButton::Middle: return "middle";
        }
        return "?";
    }
};

}  // namespace velmor::platform::testing
