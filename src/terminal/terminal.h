// Terminal: the Qt-free heart of the terminal view.
//
// Works on the settings in force (owned by whoever made it), owns the display
// image, the engine and the host session, and knows what the view and the
// headless terminal both need: loading the mapping files, taking host records,
// running the commands that act on the terminal, applying a change of the
// settings, and the texts of the status line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "config/command_table.h"
#include "config/settings.h"
#include "config/settings_change.h"
#include "engine/display_image.h"
#include "engine/engine_extensions.h"
#include "engine/keyboard.h"
#include "engine/vt.h"
#include "log/traffic_log.h"
#include "net/line_mode_display.h"
#include "net/session.h"
#include "net/transport.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/user_interface.h"
#include "terminal/macros.h"
#include "terminal/selection.h"

namespace kestrel {

class Terminal : private KeyboardHost {
  public:
    // SETTINGS must outlive the terminal; changes go through applySettings.
    Terminal(Settings& settings, UserInterface& ui, Transport& transport);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Loads the EBCDIC mapping file at PATH into the engine's code page.
    bool loadCodePage(const std::string& path);
    // Loads the keyboard mapping file at PATH over the engine's key bindings.
    bool loadKeyMap(const std::string& path);

    // One complete 3270 record from the host. Record mode is on from here.
    void receiveRecord(const uint8_t* data, size_t length);

    // The keyboard: a key with its virtual-key code and modifiers, a typed
    // character (a display character), a host function as a key bound to it
    // would give it, and a click that places the cursor on a cell.
    void keyEvent(int code, bool ctrl, bool shift, int flags);
    void characterEvent(int code);
    // A character from the view's character handler: control characters in
    // record mode and Enter are the key handler's, not typing.
    void typedCharacter(int code);
    void hostFunction(int function);
    void clickCell(int row, int column);

    // The mouse marks a block: a press on a cell, moves with the button down,
    // and the release. A release on the cell of the press places the cursor
    // there instead.
    void pressCell(int row, int column);
    void dragToCell(int row, int column);
    void releaseCell(int row, int column);
    // Puts the selection into the display image; the view does it before
    // each paint.
    void refreshSelection() { selection.refresh(image); }

    // What HARDCOPY does: the window prints the screen. Without it the
    // function does nothing.
    void setPrintScreen(std::function<void()> print) { printScreen_ = std::move(print); }

    // The clipboard of Copy, Append, Cut and Paste; must outlive the terminal.
    // Without one those commands change no clipboard.
    void setClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }

    // Whether COMMAND (or the command it acts as) is one the terminal runs:
    // what it does needs no window.
    static bool runs(Command command);
    // Runs COMMAND when the terminal runs it and its enable rule allows it now,
    // and returns what the change of the settings asks of the window (None for
    // the commands that change no setting). Nothing when the command is the
    // window's (a dialog, Exit) or not available.
    std::optional<SettingsEffect> run(Command command);
    // What the enable and check rules of the commands look at, as far as the
    // terminal knows it (the clipboard is the window's).
    CommandState commandState() const;

    // Makes EDITED the settings in force. Reloads the mapping files and
    // restarts the traffic log when their settings changed, and returns every
    // follow-up the change needs, those done here included.
    SettingsEffect applySettings(const Settings& edited);
    // Closes the traffic log and, when logging is on, starts its file afresh.
    void restartLog();
    // OK in the mapping-files dialog: EDITED becomes the settings in force and
    // both mapping files are read again, under the same names too, as the user
    // may have changed them since; the first connection then leaves them be.
    SettingsEffect confirmMappingFiles(const Settings& edited);

    // The six status-line panes as the status bar shows them now. Reading
    // them changes nothing; the idle pass acknowledges a program check once
    // it has shown it.
    std::array<std::string, 6> statusPanes() const;

    Settings& settings;
    DisplayImage image;
    vt engine;
    EngineExtensions extensions;
    SystemClock clock;
    LineModeDisplay lineMode;
    TrafficLog log;
    Session session;
    Selection selection;
    Macros macros{*this};

  private:
    // KeyboardHost
    bool recordMode() const override { return session.recordMode(); }
    void sendRaw(const uint8_t* data, size_t length) override { session.send(data, length, false); }
    void extendSelection(int from, int to) override;
    void recordKeyEvent(int code, bool ctrl, bool shift, int flags) override {
        macros.recordKeyEvent(code, ctrl, shift, flags);
    }
    void recordCharacterEvent(int code) override { macros.recordCharacterEvent(code); }
    void printScreen() override {
        if (printScreen_) {
            printScreen_();
        }
    }
    bool autoSkipSuppressed() const override { return csvPasteRunning_; }

    // What goes to the host after an engine call that may produce output:
    // ATTN's IAC BRK, SYSREQ's IAC IP, then the pending record.
    void sendEngineOutput();
    void recordDelivered(size_t length, bool pending);
    using Action = std::function<SettingsEffect(Terminal&)>;
    static const std::map<Command, Action>& actions();
    // The actions of the toolbar's attention and local-function buttons, and
    // of a toggle: it flips the setting the command table names.
    static Action attention(uint8_t aid, std::string_view name);
    static Action local(int function);
    static Action toggle(Command command);
    // A clipboard command: COMMAND of this terminal with FLAG.
    static Action clipboard(void (Terminal::*command)(bool), bool flag);
    // The Record submenu's ALT n and the context menu's play items.
    static Action recordMacro(int macro);
    static Action playMacro(int macro);
    // After each host record: a waiting macro goes on, then type-ahead is
    // replayed.
    void afterRecord();
    // The toolbar commands Clear, PA1, PA2 and PA3: the key without the lock check.
    void attentionCommand(uint8_t aid, std::string_view name);
    // The toolbar commands that run a local function (a HostFunction code) at
    // once, without the lock check: Erase Input, Erase Field, Dup, Field Mark.
    void localCommand(int function);

    // Ends the selection and repaints the whole screen.
    void deselect();
    // Copy, or Append when APPEND is set: both forms of the selection to the
    // clipboard, after what it holds for Append.
    void copy(bool append);
    // Copy, then a blank typed on every cell of the selection.
    void cut();
    // Types the clipboard into the fields: its CSV form when CSV is set or
    // excel_paste is on and it has one, else its text form.
    void paste(bool csv);

    Clipboard* clipboard_ = nullptr;
    std::function<void()> printScreen_;
    bool csvPasteRunning_ = false;
    // The reply a record asked for went out before a macro went on, so that
    // the macro's keys could not replace it.
    bool replySentBeforeMacro_ = false;
};

}  // namespace kestrel
