// Keystroke macros ALT 0..9. Recording writes every key event and every
// accepted character that reaches the terminal's keyboard into the macro's
// script file; playback feeds the events back through the same entries, so a
// macro runs through the keyboard map and the screen in force, and waits
// wherever the keyboard is locked until the host's next record unlocks it.
// Recording and playback never run together.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "config/macro_script.h"
#include "config/settings_change.h"
#include "config/toolbar_slots.h"

namespace kestrel {

class Terminal;

class Macros {
  public:
    explicit Macros(Terminal& terminal) : terminal_(terminal) {}

    // The toolbar whose macro slots hold the stored titles; the titles are
    // read from it now, and a title added as a button goes into it.
    void setToolbar(ToolbarSlots* toolbar);

    bool recording() const { return recording_; }
    bool playing() const { return playing_; }
    // The macro being recorded, or -1.
    int recordingMacro() const { return recording_ ? recordingMacro_ : -1; }
    // The title of macro MACRO, and its menu text "ALT n (title)".
    const std::string& title(int macro) const { return titles_.at(macro); }
    std::string menuText(int macro) const;

    // ALT n of the Record submenu: ends a running recording, else asks for
    // the title and starts recording into the macro's script file. Returns
    // Toolbar when the title became a toolbar button.
    SettingsEffect startOrStopRecording(int macro);
    // Stop Record: ends a running recording.
    void stopRecording();
    // Alt and the digit, or Play Macro # n: cancels a running playback, else
    // plays the macro's script file.
    void play(int macro);
    // After each host record: a playback that waits for the keyboard goes on.
    void continuePlayback();

    // The keyboard's taps: one script line each while recording.
    void recordKeyEvent(int code, bool ctrl, bool shift, int flags);
    void recordCharacterEvent(int code);

  private:
    void endRecording();
    void runPlayback();

    Terminal& terminal_;
    ToolbarSlots* toolbar_ = nullptr;
    std::array<std::string, kMacroSlotCount> titles_;
    std::optional<MacroScriptFile> file_;
    bool recording_ = false;
    int recordingMacro_ = -1;
    bool playing_ = false;
    // The playback loop is on the stack: a record that comes in under a
    // message box it caused does not start a second one.
    bool running_ = false;
};

}  // namespace kestrel
