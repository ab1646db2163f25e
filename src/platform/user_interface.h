// The user-interface side of the platform, as the core sees it.
//
// The Qt application implements it with real windows; kestrel-script prints;
// tests record every call and compare the record.
//
// A message box waits for the user and lets the event loop run meanwhile, so
// the connection's and the timers' notifications may reach the session before
// the call returns; the session takes them in turn. No call here comes back
// into its caller otherwise, and none destroys it: Exit is carried out after
// the caller has returned, from the event loop, and a timer never ticks from
// inside startTimer or stopTimer.
#pragma once

#include <optional>
#include <string>

#include "platform/certificate_trust.h"

namespace kestrel {

// Icons and beep types carry the values of the platform they came from, so a
// recorded call reads the same in every implementation.
enum class MessageIcon : unsigned {
    None = 0,
    Error = 0x10,        // MB_ICONHAND
    Question = 0x20,     // MB_ICONQUESTION
    Warning = 0x30,      // MB_ICONEXCLAMATION
    Information = 0x40,  // MB_ICONASTERISK
};

enum class Repaint { Incremental, Full };

enum class Buttons { OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// What the "Macro Title" dialog gives back.
struct MacroTitle {
    std::string title;
    bool addButton = false;  // "Add to toolbar as button"
};

class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // Shows message NUMBER of the string table (see messages.h) and waits for
    // the user to close it.
    virtual void showMessage(int number, MessageIcon icon) = 0;
    // Shows message NUMBER with its placeholder %1 replaced by ARGUMENT
    // (messageTextWith), and waits for the user to close it.
    virtual void showMessageWith(int number, const std::string& argument, MessageIcon icon) = 0;
    // Shows a message whose text is not in the string table.
    virtual void showText(const std::string& text, MessageIcon icon) = 0;
    // Asks question NUMBER of the string table; DEFAULT is the answer that
    // Enter gives (and the one a terminal without a user takes).
    virtual Answer ask(int number, MessageIcon icon, Buttons buttons, Answer defaultAnswer) = 0;
    virtual void beep(MessageIcon type) = 0;
    virtual void repaint(Repaint kind) = 0;

    // The title of the session's window; empty when no session is up.
    virtual void setTitle(const std::string& title) = 0;
    // Starts (or restarts) the repeating timer ID; its ticks come back to the
    // terminal with the id, from the event loop. A tick's handler may stop or
    // restart its own timer.
    virtual void startTimer(int id, int milliseconds) = 0;
    virtual void stopTimer(int id) = 0;
    // Asks the application to close, as its Exit command does, once the
    // caller has returned.
    virtual void postExit() = 0;
    // The "Macro Title" dialog for macro MACRO (0..9), filled with TITLE:
    // what the user entered, or nothing on Cancel. A user interface without
    // dialogs answers Cancel.
    virtual std::optional<MacroTitle> askMacroTitle(int /*macro*/, const std::string& /*title*/) {
        return std::nullopt;
    }
    // Asks whether to go on with a host certificate that did not verify. A
    // user interface without dialogs shows the diagnosis and answers Cancel.
    virtual TrustAnswer askCertificateTrust(const TrustQuestion& question) {
        showText(question.diagnosis, MessageIcon::Error);
        return TrustAnswer::Cancel;
    }
};

}  // namespace kestrel
