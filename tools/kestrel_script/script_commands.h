// The commands of the headless terminal: one line in, its output lines and
// one answer line ("ok" or "error: TEXT") out.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "script_ui.h"
#include "terminal/terminal.h"

namespace kestrel {

enum class CommandResult { Ok, Error, Quit };

class ScriptCommands {
  public:
    ScriptCommands(Terminal& terminal, ScriptUi& ui, std::ostream& out);

    // Carries out one command line and prints its answer. Empty lines and
    // comments give no answer and count as Ok.
    CommandResult execute(const std::string& line);

  private:
    // Returns the error text, or an empty string on success.
    std::string run(const std::string& word, const std::string& rest);
    std::string record(const std::string& hex);
    std::string feed(const std::string& hex);
    std::string connect(const std::string& hostText);
    std::string type(const std::string& text);
    std::string key(const std::string& name);
    std::string pcKey(const std::string& name);
    std::string cursor(const std::string& rowAndColumn);
    // The waits (script_waits.cpp).
    std::string wait(const std::string& seconds);
    std::string waitDisconnect(const std::string& seconds);
    std::string waitFor(const std::string& rest);
    std::string waitForAt(const std::string& rest);
    std::string waitUnlock(const std::string& seconds);
    // Waits until CONDITION holds, the session ends or MILLISECONDS pass; the
    // answer ("", "disconnected" or the timeout).
    std::string waitUntil(const std::function<bool()>& condition, long milliseconds);
    // Processes events until DONE holds or MILLISECONDS pass; whether DONE held.
    bool processEventsUntil(const std::function<bool()>& done, long milliseconds);
    // Parts of the screen as text (script_screen_text.cpp).
    std::string ascii(const std::string& arguments);
    void printFields();
    // The display characters of LENGTH cells from ROW COL on, wrapping to the
    // next rows, as UTF-8; nothing when they do not all lie on the screen.
    std::optional<std::string> screenText(int row, int column, int length) const;
    void printScreen();
    void printCells();
    void printImage();
    void printStatus();
    std::string set(const std::string& rest);
    std::string get(const std::string& key);
    std::string sleep(const std::string& milliseconds);
    // The selection and clipboard commands (script_clipboard.cpp).
    std::string select(const std::string& cells);
    std::string clipboardCommand(Command command);
    std::string paste(const std::string& text, bool csv);
    void printClipboard();
    // The macro commands (script_macros.cpp).
    std::string macroRecord(const std::string& arguments);
    std::string macroStop();
    std::string macroPlay(const std::string& arguments);
    // Send as mail: the mail file, and the mail program when there is a display.
    std::string mail();
    std::string printTls();
    std::string trust(const std::string& fingerprint);

    Terminal& terminal_;
    ScriptUi& ui_;
    std::ostream& out_;
    MemoryClipboard clipboard_;
    // Segments received, records processed and line-mode bytes drawn when the
    // last command that may have made the host answer began (any command but
    // the waits, sleep and the commands that only print).
    uint64_t segmentsAtCommand_ = 0;
    uint64_t recordsAtCommand_ = 0;
    uint64_t lineTextAtCommand_ = 0;
    // That command was a connect that succeeded: a wait is for the first screen.
    bool afterConnect_ = false;
};

}  // namespace kestrel
