#include "terminal/terminal.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "config/configuration.h"
#include "config/mapping_settings.h"
#include "engine/read_reply.h"
#include "mapping/ebcdic_file.h"
#include "mapping/key_file.h"
#include "terminal/clipboard_forms.h"

namespace kestrel {

Terminal::Terminal(Settings& inForce, UserInterface& ui, Transport& transport)
    : settings(inForce),
      engine(settings, image, ui),
      extensions([this](vt&) { afterRecord(); }),
      log(clock, engine.codePage, settings),
      session(settings, engine, lineMode, log, transport, ui) {
    engine.setExtensions(&extensions);
    session.setRecordDelivered(
        [this](size_t length, bool pending) { recordDelivered(length, pending); });
    session.setConnecting([this] { resetAutoLogin(engine); });
    // Whatever the host sends ends a selection: each read, and each record
    // (also one that comes without a read).
    session.setReceived([this] {
        if (selection.active()) {
            deselect();
        }
    });
}

Terminal::~Terminal() {
    engine.setExtensions(nullptr);
}

void Terminal::afterRecord() {
    // Keys played or replayed here may read the screen (a macro that copies):
    // they see it rendered.
    std::optional<RenderNow> renderNow;
    if (macros.playing() || !engine.keyboard.typeAhead.empty()) {
        renderNow.emplace(engine);
    }
    if (macros.playing() && engine.keyboardUnlocked) {
        if (engine.pendingRecord.pending) {
            sendEngineOutput();
            replySentBeforeMacro_ = true;
        }
        macros.continuePlayback();
    }
    replayTypeAhead(engine, *this);
}

void Terminal::recordDelivered(size_t length, bool pending) {
    pending = pending || std::exchange(replySentBeforeMacro_, false);
    if (selection.active()) {
        deselect();
    }
    sendEngineOutput();
    if (session.recordMode() && autoLogin(engine, *this, length, pending)) {
        session.sendPendingRecord();
    }
}

void Terminal::sendEngineOutput() {
    if (takeAttnPending(engine)) {
        session.sendTelnetCommand(telnet::BRK);
    }
    if (takeSysreqPending(engine)) {
        session.sendTelnetCommand(telnet::IP);
    }
    session.sendPendingRecord();
}

void Terminal::keyEvent(int code, bool ctrl, bool shift, int flags) {
    if (kestrel::keyEvent(engine, *this, code, ctrl, shift, flags)) {
        sendEngineOutput();
    }
}

void Terminal::characterEvent(int code) {
    if (selection.active()) {
        deselect();
    }
    if (kestrel::characterEvent(engine, *this, code)) {
        session.sendPendingRecord();
    }
}

void Terminal::typedCharacter(int code) {
    constexpr int kEnter = 13;
    constexpr int kCtrlC = 3;
    constexpr int kCtrlV = 0x16;
    if (settings.use_cv && (code == kCtrlC || code == kCtrlV)) {
        run(code == kCtrlC ? Command::Copy : Command::Paste);
        return;
    }
    if (code == kEnter || (code < 32 && session.recordMode())) {
        return;
    }
    characterEvent(code);
}

void Terminal::hostFunction(int function) {
    if (pressHostFunction(engine, *this, function)) {
        sendEngineOutput();
    }
}

void Terminal::clickCell(int row, int column) {
    engine.setCursor(std::clamp(column, 1, vt::kColumns), std::clamp(row, 1, engine.rows()));
}

void Terminal::pressCell(int row, int column) {
    selection.press(row, column, engine.rows());
    engine.ui.repaint(Repaint::Incremental);
}

void Terminal::dragToCell(int row, int column) {
    selection.moveTo(row, column, engine.rows());
    engine.ui.repaint(Repaint::Incremental);
}

void Terminal::releaseCell(int row, int column) {
    if (selection.release(row, column, engine.rows())) {
        clickCell(row, column);
        engine.ui.repaint(Repaint::Incremental);
    }
}

void Terminal::extendSelection(int from, int to) {
    selection.extend(from / vt::kColumns + 1, from % vt::kColumns + 1, to / vt::kColumns + 1,
                     to % vt::kColumns + 1, engine.rows());
    engine.ui.repaint(Repaint::Incremental);
}

void Terminal::deselect() {
    selection.clear();
    engine.ui.repaint(Repaint::Full);
}

void Terminal::copy(bool append) {
    if (!selection.active()) {
        return;
    }
    const CellRect area = selection.rectangle();
    std::string text = selectionText(image, area);
    std::string csv = selectionCsv(image, area);
    if (clipboard_) {
        if (append) {
            // The separators go in even when the clipboard held nothing.
            text = clipboard_->text().value_or("") + "\r\n" + text;
            csv = clipboard_->csv().value_or("") + "\n" + csv;
        }
        clipboard_->write(text, csv);  // a clipboard that cannot be written loses it
    }
    deselect();
}

void Terminal::cut() {
    if (!selection.active()) {
        return;
    }
    const CellRect area = selection.rectangle();
    copy(false);
    setInsertMode(engine, 0);
    // Typed as the operator would: protected cells refuse the blank. The
    // screen is rendered once, at the end.
    RenderBatch batch(engine);
    bool output = false;
    for (int row = area.top; row <= area.bottom; ++row) {
        for (int column = area.left; column <= area.right; ++column) {
            engine.setCursor(column, row);
            output = kestrel::characterEvent(engine, *this, ' ') || output;
        }
    }
    setInputError(engine, 0);
    if (output) {
        session.sendPendingRecord();
    }
}

void Terminal::paste(bool csv) {
    if (!clipboard_) {
        return;
    }
    const std::optional<std::string> csvData = clipboard_->csv();
    if (csv && !csvData) {
        engine.ui.beep(MessageIcon::Warning);
        return;
    }
    const bool csvMode = (csv || settings.excel_paste) && csvData;
    const std::optional<std::string> data = csvMode ? csvData : clipboard_->text();
    if (!data) {
        return;
    }
    engine.setRenderingSuspended(true);
    csvPasteRunning_ = csvMode;
    int start = engine.cursorPosition();
    bool output = false;
    bool inQuotes = false;
    const auto key = [&](int code) {
        output = kestrel::keyEvent(engine, *this, code, false, false, 0) || output;
    };
    for (const char c : *data) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            if (settings.table) {
                // Back to the column the paste began in, one row down.
                engine.setCursor(start);
                key(key_code::kDown);
                start = engine.cursorPosition();
            } else if (csvMode) {
                newLine(engine);
            } else {
                key(key_code::kTab);
            }
        } else if (csvMode && c == '"') {
            inQuotes = !inQuotes;
        } else if (csvMode && c == ',' && !inQuotes) {
            key(key_code::kTab);
        } else {
            output =
                kestrel::characterEvent(engine, *this, static_cast<unsigned char>(c)) || output;
        }
    }
    csvPasteRunning_ = false;
    engine.setRenderingSuspended(false);
    engine.render();
    if (output) {
        sendEngineOutput();
    }
    engine.ui.repaint(Repaint::Incremental);
}

void Terminal::attentionCommand(uint8_t aid, std::string_view name) {
    sendAidByName(engine, aid, name);
    session.sendPendingRecord();
}

void Terminal::localCommand(int function) {
    if (runLocalFunction(engine, *this, function)) {
        sendEngineOutput();
    }
}

bool Terminal::loadCodePage(const std::string& path) {
    const bool loaded = loadEbcdicFile(engine.codePage, path, engine.ui);
    if (loaded) {
        engine.render();
    }
    return loaded;
}

bool Terminal::loadKeyMap(const std::string& path) {
    return loadKeyFile(engine.keyBindings, path, engine.ui);
}

void Terminal::receiveRecord(const uint8_t* data, size_t length) {
    session.setRecordMode(true);
    session.deliverRecord(data, length);
}

// What each command that needs no window does; the toggles are not here, they
// flip the setting the command table names.
Terminal::Action Terminal::attention(uint8_t aid, std::string_view name) {
    return [aid, name](Terminal& t) {
        t.attentionCommand(aid, name);
        return SettingsEffect::None;
    };
}

Terminal::Action Terminal::local(int function) {
    return [function](Terminal& t) {
        t.localCommand(function);
        return SettingsEffect::None;
    };
}

Terminal::Action Terminal::clipboard(void (Terminal::*command)(bool), bool flag) {
    return [command, flag](Terminal& t) {
        (t.*command)(flag);
        return SettingsEffect::None;
    };
}

Terminal::Action Terminal::recordMacro(int macro) {
    return [macro](Terminal& t) { return t.macros.startOrStopRecording(macro); };
}

Terminal::Action Terminal::playMacro(int macro) {
    return [macro](Terminal& t) {
        t.macros.play(macro);
        return SettingsEffect::None;
    };
}

Terminal::Action Terminal::toggle(Command command) {
    return [command](Terminal& t) {
        Settings edited = t.settings;
        int& setting = edited.*commandInfo(command).toggles;
        setting = setting ? 0 : 1;
        return t.applySettings(edited);
    };
}

// What each command the terminal runs does, and what its change of the
// settings asks of the window. A command not here is the window's, or not
// available yet.
const std::map<Command, Terminal::Action>& Terminal::actions() {
    static const std::map<Command, Action> actions = [] {
        std::map<Command, Action> table = {
            {Command::Disconnect,
             [](Terminal& t) {
                 t.session.disconnectCommand();
                 return SettingsEffect::None;
             }},
            {Command::ResetTerminal,
             [](Terminal& t) {
                 resetKeyboard(t.engine);
                 return SettingsEffect::None;
             }},
            {Command::ResetConfiguration,
             [](Terminal& t) {
                 Settings edited = t.settings;
                 // The reset also stores a font size; the fit puts the real one back.
                 return resetSettings(edited, t.engine.ui)
                            ? t.applySettings(edited) | SettingsEffect::RefitFont |
                                  SettingsEffect::Bars
                            : SettingsEffect::None;
             }},
            {Command::Pa1, attention(aid::kPa1, "PA1")},
            {Command::Pa2, attention(aid::kPa2, "PA2")},
            {Command::Pa3, attention(aid::kPa3, "PA3")},
            {Command::Clear, attention(aid::kClear, "CLEAR")},
            {Command::Dup, local(host_function::kDup)},
            {Command::FieldMark, local(host_function::kFieldMark)},
            {Command::EraseInput, local(host_function::kEraseInput)},
            {Command::EraseField, local(host_function::kEraseField)},
            {Command::ShowUnprotected, toggle(Command::ShowUnprotected)},
            {Command::Toolbar, toggle(Command::Toolbar)},
            {Command::StatusBar, toggle(Command::StatusBar)},
            {Command::IgnoreBorder, toggle(Command::IgnoreBorder)},
            {Command::Typeahead, toggle(Command::Typeahead)},
            {Command::Bell, toggle(Command::Bell)},
            {Command::SelectAll,
             [](Terminal& t) {
                 t.selection.selectAll(t.engine.rows());
                 t.engine.ui.repaint(Repaint::Full);
                 return SettingsEffect::None;
             }},
            {Command::Copy, clipboard(&Terminal::copy, false)},
            {Command::Append, clipboard(&Terminal::copy, true)},
            {Command::Cut,
             [](Terminal& t) {
                 t.cut();
                 return SettingsEffect::None;
             }},
            {Command::Paste, clipboard(&Terminal::paste, false)},
            {Command::PasteCsv, clipboard(&Terminal::paste, true)},
            {Command::TableFormat, toggle(Command::TableFormat)},
            {Command::ExcelPaste, toggle(Command::ExcelPaste)},
            {Command::CtrlDoubleKey, toggle(Command::CtrlDoubleKey)},
            {Command::StopRecord,
             [](Terminal& t) {
                 t.macros.stopRecording();
                 return SettingsEffect::None;
             }},
        };
        for (int macro = 0; macro < kMacroCount; ++macro) {
            table[macroCommand(Command::RecordMacro0, macro)] = recordMacro(macro);
            table[macroCommand(Command::PlayMacro0, macro)] = playMacro(macro);
        }
        return table;
    }();
    return actions;
}

bool Terminal::runs(Command command) {
    return actions().contains(effectiveCommand(command).command);
}

std::optional<SettingsEffect> Terminal::run(Command command) {
    if (!runs(command)) {
        return std::nullopt;
    }
    if (!commandEnabled(command, commandState())) {
        return SettingsEffect::None;
    }
    return actions().at(effectiveCommand(command).command)(*this);
}

CommandState Terminal::commandState() const {
    CommandState state{settings};
    state.connected = session.connected();
    state.requesting = session.requesting();
    state.selection = selection.active();
    state.clipboardText = clipboard_ && clipboard_->hasText();
    state.recording = macros.recording();
    state.recordingMacro = macros.recordingMacro();
    return state;
}

SettingsEffect Terminal::applySettings(const Settings& edited) {
    const SettingsEffect effects = settingsEffects(settings, edited);
    settings = edited;
    if (has(effects, SettingsEffect::ReloadMappingFiles)) {
        // As the mapping-files dialog does: the old file's bindings go first.
        applyMappingFiles(mappingFileNames(settings), engine.keyBindings, engine.codePage,
                          engine.ui);
        engine.render();
    }
    if (has(effects, SettingsEffect::RestartLog)) {
        restartLog();
    }
    return effects;
}

void Terminal::restartLog() {
    log.close();
    if (settings.log_enable) {
        log.open(settings.logname);
    }
}

SettingsEffect Terminal::confirmMappingFiles(const Settings& edited) {
    SettingsEffect effects = applySettings(edited);
    if (!has(effects, SettingsEffect::ReloadMappingFiles)) {
        applyMappingFiles(mappingFileNames(settings), engine.keyBindings, engine.codePage,
                          engine.ui);
        engine.render();
        effects |= SettingsEffect::ReloadMappingFiles;
    }
    session.noteFilesLoaded();
    return effects;
}

std::array<std::string, 6> Terminal::statusPanes() const {
    std::array<std::string, 6> panes;

    const ConnectionState state = session.state();
    panes[1] = connectionStateText(state);
    const bool online = state != ConnectionState::Offline && state != ConnectionState::Request;
    if (!online) {
        panes[2] = std::string(15, ' ');
    } else if (!session.recordMode()) {
        panes[2] = "ASCII MODE     ";
    } else if (!engine.keyboardUnlocked) {
        panes[2] = "X - WAIT       ";
    } else if (engine.inputError) {
        panes[2] = "X - WRONG INPUT";
    } else {
        panes[2] = std::string(15, ' ');
    }

    panes[3] = macros.recording()  ? "RECORD"
               : macros.playing()  ? "PLAY"
               : engine.insertMode ? "INSERT"
                                   : std::string(6, ' ');

    const int position = engine.cursorPosition();
    panes[4] = std::to_string(position >> 8) + "," + std::to_string(position & 0xFF);

    const std::string& name = engine.functionName;
    if (engine.isProgramCheck()) {
        panes[5] = "X-PROG ERROR";
    } else if (!name.empty() && (!engine.keyboardUnlocked || name.starts_with("ATTN") ||
                                 name.starts_with("SYSREQ"))) {
        char text[13];
        std::snprintf(text, sizeof text, "%12.12s", name.c_str());
        panes[5] = text;
    } else {
        panes[5] = std::string(12, ' ');
    }
    return panes;
}

}  // namespace kestrel
