/*
 * Drives recording and playback of keystroke macros through one shared script-file slot, which
 * holds either the file being written or the one being played. Recording asks for a title, creates
 * a new script, and the record taps append events to it until endRecording closes it. Playback
 * opens the script, and runPlayback feeds its events to the terminal while the keyboard is
 * unlocked, pausing at a lock and resuming from continuePlayback. Reaching the end of the script
 * closes it.
 */
#include "terminal/macros.h"

#include "terminal/terminal.h"

namespace kestrel {
namespace {

constexpr int kNotInRecordMode = 32895;
constexpr int kCannotCreate = 32896;
constexpr int kRecordingCompleted = 32897;
constexpr int kNoScript = 32960;
constexpr size_t kTitleLimit = 12;

// TEXT cut to its first LIMIT characters (UTF-8).
std::string firstCharacters(const std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Counts only lead bytes (not 10xxxxxx), and the post-increment compares the count before
        // this character, so the cut falls just before character LIMIT+1: a 14-letter ASCII title
        // with limit 12 is cut at index 12, and a multi-byte character is never split.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == limit) {
            return text.substr(0, i);
        }
    }
    return text;
}

}  // namespace

void Macros::setToolbar(ToolbarSlots* toolbar) {
    toolbar_ = toolbar;
    // Without a toolbar, every title is emptied.
    for (int macro = 0; macro < kMacroSlotCount; ++macro) {
        titles_[macro] =
            toolbar ? toolbar->entries()[kFirstMacroToolbarSlot + macro].text : std::string();
    }
}

std::string Macros::menuText(int macro) const {
    return "ALT " + std::to_string(macro) + " (" + titles_.at(macro) + ")";
}

SettingsEffect Macros::startOrStopRecording(int macro) {
    UserInterface& ui = terminal_.engine.ui;
    if (playing_) {
        ui.showMessage(kNotInRecordMode, MessageIcon::Warning);
        return SettingsEffect::None;
    }
    if (recording_) {
        endRecording();
        return SettingsEffect::None;
    }
    // A cancelled dialog leaves the title, the file and the recording state unchanged.
    const std::optional<MacroTitle> answer = ui.askMacroTitle(macro, titles_.at(macro));
    if (!answer) {
        return SettingsEffect::None;
    }
    const std::string title = firstCharacters(answer->title, kTitleLimit);
    titles_[macro] = title;
    std::optional<MacroScriptFile> file =
        MacroScriptFile::create(macroScriptPath(terminal_.settings.recordcatalog, macro));
    if (!file) {
        ui.showMessage(kCannotCreate, MessageIcon::Warning);
        return SettingsEffect::None;
    }
    SettingsEffect effects = SettingsEffect::None;
    // Toolbar is reported only when a button was asked for, a toolbar is set and setting the
    // button succeeded.
    if (answer->addButton && toolbar_ && toolbar_->setMacroButton(macro, title)) {
        effects = SettingsEffect::Toolbar;
    }
    file_ = std::move(file);
    recording_ = true;
    recordingMacro_ = macro;
    return effects;
}

void Macros::stopRecording() {
    if (recording_) {
        endRecording();
    }
}

void Macros::endRecording() {
    file_.reset();
    recording_ = false;
    recordingMacro_ = -1;
    terminal_.engine.ui.showMessage(kRecordingCompleted, MessageIcon::Information);
}

void Macros::play(int macro) {
    UserInterface& ui = terminal_.engine.ui;
    // Any play request during playback, whichever macro it names, only cancels the running one.
    if (playing_) {
        file_.reset();
        playing_ = false;
        return;
    }
    if (recording_) {
        ui.showMessage(kNotInRecordMode, MessageIcon::Warning);
        return;
    }
    file_ = MacroScriptFile::open(macroScriptPath(terminal_.settings.recordcatalog, macro));
    if (!file_) {
        ui.showMessage(kNoScript, MessageIcon::Warning);
        return;
    }
    playing_ = true;
    runPlayback();
}

void Macros::continuePlayback() {
    if (playing_) {
        runPlayback();
    }
}

void Macros::runPlayback() {
    // Reentry guard: a nested call returns at once and the outer loop carries on.
    if (running_) {
        return;
    }
    running_ = true;
    // Leaves the file open when the keyboard locks, so continuePlayback resumes at the next event.
    while (playing_ && file_ && terminal_.engine.keyboardUnlocked) {
        const std::optional<MacroEvent> event = file_->next();
        if (!event) {
            file_.reset();
            playing_ = false;
            break;
        }
        if (event->key) {
            terminal_.keyEvent(int(event->code), event->ctrl, event->shift, int(event->flags));
        } else if (event->code <= 0xFF) {
            // A character event holds one display character; anything wider
            // is not one this terminal records, and is skipped.
            terminal_.characterEvent(int(event->code));
        }
    }
    running_ = false;
}

void Macros::recordKeyEvent(int code, bool ctrl, bool shift, int flags) {
    if (recording_ && file_) {
        file_->write({unsigned(code), ctrl, shift, unsigned(flags), true});
    }
}

void Macros::recordCharacterEvent(int code) {
    if (recording_ && file_) {
        file_->write({unsigned(code), false, false, 0, false});
    }
}

}  // namespace kestrel
