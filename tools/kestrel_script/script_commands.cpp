#include "script_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

#include "config/setting_keys.h"
#include "engine/keyboard.h"
#include "mapping/display_charset.h"
#include "mapping/key_names.h"
#include "net/tls_trust.h"

namespace kestrel {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Hex digits with optional blanks between them, two digits a byte.
bool parseHex(const std::string& text, std::vector<uint8_t>& bytes) {
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c != ' ' && c != '\t') {
            return false;
        }
    }
    if (digits.size() % 2 != 0) {
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return true;
}

void printHexRow(std::ostream& out, const uint32_t* values, int count) {
    char text[10];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, i == 0 ? "%08X" : " %08X", values[i]);
        out << text;
    }
    out << '\n';
}

// Commands of the terminal that need parts not built yet.
bool isKnownCommand(const std::string& word) {
    return word == "lu";
}

// Commands that only wait or print: the host's answer to the command before
// them still counts for a wait after them.
bool onlyWaitsOrPrints(const std::string& word) {
    static const char* const kCommands[] = {
        "wait",   "wait-for", "wait-for-at", "wait-unlock", "wait-disconnect", "sleep",
        "screen", "cells",    "image",       "ascii",       "fields",          "status",
        "get",    "tls",      "clipboard",   "lu"};
    return std::find(std::begin(kCommands), std::end(kCommands), word) != std::end(kCommands);
}

// A connect has no time-out of its own; this only keeps a script from hanging.
constexpr long kConnectLimitMilliseconds = 300000;

}  // namespace

ScriptCommands::ScriptCommands(Terminal& terminal, ScriptUi& ui, std::ostream& out)
    : terminal_(terminal), ui_(ui), out_(out) {
    terminal_.setClipboard(&clipboard_);
    terminal_.session.setOfflineOutput([this](const std::vector<uint8_t>& bytes) {
        char digits[3];
        out_ << "sent: ";
        for (uint8_t byte : bytes) {
            std::snprintf(digits, sizeof digits, "%02X", byte);
            out_ << digits;
        }
        out_ << '\n';
    });
}

CommandResult ScriptCommands::execute(const std::string& rawLine) {
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') {
        return CommandResult::Ok;
    }
    const size_t end = line.find_first_of(" \t", start);
    const std::string word = lower(line.substr(start, end - start));
    const std::string rest = end == std::string::npos ? "" : line.substr(end + 1);

    if (!onlyWaitsOrPrints(word)) {
        segmentsAtCommand_ = terminal_.session.segmentsReceived();
        recordsAtCommand_ = terminal_.session.recordsDelivered();
        lineTextAtCommand_ = terminal_.lineMode.bytesWritten();
        afterConnect_ = false;
    }
    const std::string error = run(word, rest);
    afterConnect_ = afterConnect_ || (word == "connect" && error.empty());
    if (!error.empty()) {
        out_ << "error: " << error << '\n';
        return CommandResult::Error;
    }
    out_ << "ok\n";
    return word == "quit" ? CommandResult::Quit : CommandResult::Ok;
}

std::string ScriptCommands::run(const std::string& word, const std::string& rest) {
    // Commands with output print it and succeed.
    const auto printing = [](void (ScriptCommands::*print)()) {
        return [print](ScriptCommands& self, const std::string&) {
            (self.*print)();
            return std::string();
        };
    };
    using Handler = std::function<std::string(ScriptCommands&, const std::string&)>;
    static const std::map<std::string, Handler> kHandlers = {
        {"record", &ScriptCommands::record},
        {"feed", &ScriptCommands::feed},
        {"connect", &ScriptCommands::connect},
        {"disconnect",
         [](ScriptCommands& self, const std::string&) {
             self.terminal_.run(Command::Disconnect);
             return std::string();
         }},
        {"wait", &ScriptCommands::wait},
        {"wait-disconnect", &ScriptCommands::waitDisconnect},
        {"wait-for", &ScriptCommands::waitFor},
        {"wait-for-at", &ScriptCommands::waitForAt},
        {"wait-unlock", &ScriptCommands::waitUnlock},
        {"screen", printing(&ScriptCommands::printScreen)},
        {"cells", printing(&ScriptCommands::printCells)},
        {"image", printing(&ScriptCommands::printImage)},
        {"status", printing(&ScriptCommands::printStatus)},
        {"ascii", &ScriptCommands::ascii},
        {"fields", printing(&ScriptCommands::printFields)},
        {"set", &ScriptCommands::set},
        {"get", &ScriptCommands::get},
        {"sleep", &ScriptCommands::sleep},
        {"type", &ScriptCommands::type},
        {"key", &ScriptCommands::key},
        {"pckey", &ScriptCommands::pcKey},
        {"cursor", &ScriptCommands::cursor},
        {"select", &ScriptCommands::select},
        {"select-all",
         [](ScriptCommands& self, const std::string&) {
             return self.clipboardCommand(Command::SelectAll);
         }},
        {"copy", [](ScriptCommands& self,
                    const std::string&) { return self.clipboardCommand(Command::Copy); }},
        {"append", [](ScriptCommands& self,
                      const std::string&) { return self.clipboardCommand(Command::Append); }},
        {"cut", [](ScriptCommands& self,
                   const std::string&) { return self.clipboardCommand(Command::Cut); }},
        {"paste",
         [](ScriptCommands& self, const std::string& text) { return self.paste(text, false); }},
        {"paste-csv",
         [](ScriptCommands& self, const std::string& text) { return self.paste(text, true); }},
        {"clipboard", printing(&ScriptCommands::printClipboard)},
        {"macro-record", &ScriptCommands::macroRecord},
        {"macro-stop", [](ScriptCommands& self, const std::string&) { return self.macroStop(); }},
        {"macro-play", &ScriptCommands::macroPlay},
        {"mail", [](ScriptCommands& self, const std::string&) { return self.mail(); }},
        {"tls", [](ScriptCommands& self, const std::string&) { return self.printTls(); }},
        {"trust", &ScriptCommands::trust},
        {"quit", [](ScriptCommands&, const std::string&) { return std::string(); }},
    };
    if (const auto found = kHandlers.find(word); found != kHandlers.end()) {
        return found->second(*this, rest);
    }
    if (isKnownCommand(word)) {
        return "not available";
    }
    return "unknown command " + word;
}

std::string ScriptCommands::record(const std::string& hex) {
    std::vector<uint8_t> bytes;
    if (!parseHex(hex, bytes)) {
        return "bad hex";
    }
    terminal_.receiveRecord(bytes.data(), bytes.size());
    return "";
}

std::string ScriptCommands::feed(const std::string& hex) {
    std::vector<uint8_t> bytes;
    if (!parseHex(hex, bytes)) {
        return "bad hex";
    }
    terminal_.session.feed(bytes.data(), bytes.size());
    return "";
}

std::string ScriptCommands::type(const std::string& text) {
    for (char c : utf8ToDisplay(text, terminal_.settings.font_charset)) {
        terminal_.typedCharacter(static_cast<unsigned char>(c));
    }
    return "";
}

std::string ScriptCommands::key(const std::string& name) {
    static const std::map<std::string, int> kCursorKeys = {
        {"LEFT", key_code::kLeft},
        {"RIGHT", key_code::kRight},
        {"UP", key_code::kUp},
        {"DOWN", key_code::kDown},
    };
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (const auto cursor = kCursorKeys.find(upper); cursor != kCursorKeys.end()) {
        terminal_.keyEvent(cursor->second, false, false, 0);
        return "";
    }
    const HostFunction* function = findHostFunction(upper);
    if (!function) {
        return "unknown function " + name;
    }
    terminal_.hostFunction(function->code);
    return "";
}

std::string ScriptCommands::pcKey(const std::string& name) {
    const PcKey* key = findPcKey(name);
    const auto stroke = key ? keyStrokeForPcKey(key->code) : std::nullopt;
    if (!stroke) {
        return "unknown key " + name;
    }
    terminal_.keyEvent(stroke->code, stroke->ctrl, stroke->shift, stroke->flags);
    return "";
}

std::string ScriptCommands::cursor(const std::string& rowAndColumn) {
    int row = 0;
    int column = 0;
    char extra = 0;
    if (std::sscanf(rowAndColumn.c_str(), "%d %d %c", &row, &column, &extra) != 2) {
        return "expected ROW COL";
    }
    terminal_.clickCell(row, column);
    return "";
}

std::string ScriptCommands::connect(const std::string& hostText) {
    Session& session = terminal_.session;
    if (hostText.empty()) {
        return "no host";
    }
    const bool wasConnected = session.connected();
    ui_.lastMessage.clear();
    session.connectCommand(hostText);
    // The connection is made once the proxy step and the TLS handshake are done.
    const auto established = [&] {
        return session.connected() && session.proxyStepDone() && !session.tlsHandshaking();
    };
    processEventsUntil(
        [&] { return !session.requesting() && (!session.connected() || established()); },
        kConnectLimitMilliseconds);
    if (!wasConnected && established()) {
        return "";
    }
    if (!ui_.lastMessage.empty()) {
        return ui_.lastMessage;
    }
    return session.requesting() ? "timeout" : "not connected";
}

void ScriptCommands::printScreen() {
    for (int row = 1; row <= terminal_.engine.rows(); ++row) {
        out_ << displayToUtf8(terminal_.image.rowText(row), terminal_.settings.font_charset)
             << '\n';
    }
}

void ScriptCommands::printCells() {
    const vt& engine = terminal_.engine;
    for (int row = 0; row < engine.rows(); ++row) {
        printHexRow(out_, engine.presentationSpace.data() + row * vt::kColumns, vt::kColumns);
    }
}

void ScriptCommands::printImage() {
    std::array<uint32_t, vt::kColumns> values;
    for (int row = 1; row <= terminal_.engine.rows(); ++row) {
        for (int column = 1; column <= vt::kColumns; ++column) {
            values[column - 1] = terminal_.image.cell(row, column);
        }
        printHexRow(out_, values.data(), vt::kColumns);
    }
}

void ScriptCommands::printStatus() {
    const auto panes = terminal_.statusPanes();
    out_ << "status: ";
    for (size_t i = 0; i < panes.size(); ++i) {
        out_ << (i ? "|" : "") << panes[i];
    }
    out_ << '\n';
    // As on the status line, a program check shows once.
    terminal_.engine.acknowledgeProgramCheck();
}

std::string ScriptCommands::set(const std::string& rest) {
    const size_t blank = rest.find(' ');
    const std::string key = rest.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : rest.substr(blank + 1);
    // A change takes effect as a settings dialog's would: a new log file is
    // started, new mapping files are read.
    Settings edited = terminal_.settings;
    switch (setSettingFromText(edited, key, value)) {
        case SettingStatus::Ok:
            terminal_.applySettings(edited);
            return "";
        case SettingStatus::UnknownKey:
            return "unknown setting " + key;
        case SettingStatus::BadNumber:
            return "not a number: " + value;
    }
    return "";
}

std::string ScriptCommands::get(const std::string& key) {
    const auto value = settingAsText(terminal_.settings, key);
    if (!value) {
        return "unknown setting " + key;
    }
    out_ << key << '=' << *value << '\n';
    return "";
}

std::string ScriptCommands::sleep(const std::string& milliseconds) {
    char* end = nullptr;
    const long ms = std::strtol(milliseconds.c_str(), &end, 10);
    if (end == milliseconds.c_str() || ms < 0) {
        return "not a number: " + milliseconds;
    }
    processEventsUntil([] { return false; }, ms);
    return "";
}

std::string ScriptCommands::printTls() {
    const auto& tls = terminal_.session.tls();
    if (!tls) {
        return "no TLS session";
    }
    const TlsHandshake& handshake = tls->handshake;
    out_ << "version: " << handshake.version << '\n'
         << "cipher: " << handshake.cipher << '\n'
         << "subject: " << handshake.certificate.subject << '\n'
         << "issuer: " << handshake.certificate.issuer << '\n'
         << "fingerprint: " << handshake.certificate.fingerprint << '\n'
         << "verification: " << tls->verification << '\n';
    return "";
}

std::string ScriptCommands::trust(const std::string& fingerprint) {
    const auto normalized = normalizedFingerprint(fingerprint);
    if (!normalized) {
        return "not a SHA-256 fingerprint: " + fingerprint;
    }
    terminal_.session.trustForRun(*normalized);
    return "";
}

}  // namespace kestrel
