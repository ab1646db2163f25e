// The user interface of the headless terminal: message boxes become lines
// "message: NUMBER TEXT" on standard output, answered with their default
// button; timers run on the Qt event loop.
#pragma once

#include <ostream>
#include <string>

#include "platform/user_interface.h"
#include "qtcore/qt_timers.h"

namespace kestrel {

class ScriptUi : public UserInterface {
  public:
    explicit ScriptUi(std::ostream& out) : out_(out) {}

    void showMessage(int number, MessageIcon icon) override;
    void showMessageWith(int number, const std::string& argument, MessageIcon icon) override;
    void showText(const std::string& text, MessageIcon icon) override;
    Answer ask(int number, MessageIcon icon, Buttons buttons, Answer defaultAnswer) override;
    void beep(MessageIcon) override {}
    void repaint(Repaint) override {}
    void setTitle(const std::string&) override {}
    void startTimer(int id, int milliseconds) override { timers.start(id, milliseconds); }
    void stopTimer(int id) override { timers.stop(id); }
    void postExit() override { exitRequested = true; }
    // The "Macro Title" dialog answers with macroTitle: the macro-record
    // command's title, or Cancel outside that command.
    std::optional<MacroTitle> askMacroTitle(int, const std::string&) override { return macroTitle; }

    QtTimers timers;
    // The text of the last message shown, for the answer of the command that
    // caused it.
    std::string lastMessage;
    bool exitRequested = false;
    std::optional<MacroTitle> macroTitle;

  private:
    // Prints the line "message: NUMBER TEXT" and keeps TEXT as the last message.
    void print(int number, const std::string& text);

    std::ostream& out_;
};

}  // namespace kestrel
