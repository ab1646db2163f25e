// A UserInterface for tests: records every call as a line of text, so a test can
// compare the whole record ("message 32807", "beep 64", "repaint incremental").
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/messages.h"
#include "platform/user_interface.h"

namespace kestrel::test_support {

class RecordingUi : public UserInterface {
  public:
    void showMessage(int number, MessageIcon icon) override {
        calls.push_back("message " + std::to_string(number));
        icons.push_back(icon);
        whileShown();
    }
    // Records the number and the text as shown: "message 32848 Syntax error ...".
    void showMessageWith(int number, const std::string& argument, MessageIcon icon) override {
        calls.push_back("message " + std::to_string(number) + " " +
                        messageTextWith(number, argument));
        icons.push_back(icon);
        whileShown();
    }
    void showText(const std::string& text, MessageIcon icon) override {
        calls.push_back("text " + text);
        icons.push_back(icon);
        whileShown();
    }
    // Records the question and gives the queued answer, else the default one.
    Answer ask(int number, MessageIcon icon, Buttons, Answer defaultAnswer) override {
        calls.push_back("ask " + std::to_string(number));
        icons.push_back(icon);
        whileShown();
        if (answers.empty()) {
            return defaultAnswer;
        }
        const Answer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void beep(MessageIcon type) override {
        calls.push_back("beep " + std::to_string(static_cast<unsigned>(type)));
    }
    void repaint(Repaint kind) override {
        calls.push_back(kind == Repaint::Full ? "repaint full" : "repaint incremental");
    }

    void setTitle(const std::string& title) override { calls.push_back("title " + title); }
    void startTimer(int id, int milliseconds) override {
        calls.push_back("start timer " + std::to_string(id) + " " + std::to_string(milliseconds));
    }
    void stopTimer(int id) override { calls.push_back("stop timer " + std::to_string(id)); }
    void postExit() override { calls.push_back("exit"); }
    TrustAnswer askCertificateTrust(const TrustQuestion& question) override {
        calls.push_back("trust question " + question.host + ":" + std::to_string(question.port) +
                        (question.changed ? " changed" : ""));
        lastTrustQuestion = question;
        return trustAnswer;
    }
    std::optional<MacroTitle> askMacroTitle(int macro, const std::string& title) override {
        calls.push_back("macro title " + std::to_string(macro) + " " + title);
        return macroTitle;
    }

    std::vector<std::string> calls;
    std::vector<Answer> answers;           // given to the next questions, in order
    std::vector<MessageIcon> icons;        // of the messages, in order
    std::optional<MacroTitle> macroTitle;  // the "Macro Title" dialog's answer; none: Cancel
    TrustAnswer trustAnswer = TrustAnswer::Cancel;
    TrustQuestion lastTrustQuestion;
    // Runs while the next message is shown, as the event loop runs while a
    // message box waits for the user.
    std::function<void()> duringNextMessage;

  private:
    void whileShown() {
        if (const std::function<void()> events = std::exchange(duringNextMessage, nullptr)) {
            events();
        }
    }
};

}  // namespace kestrel::test_support
