// The whole terminal on a scripted connection. The input is a script of the
// events an event loop hands to a Terminal: host bytes, connect outcomes,
// closes, timer ticks, keys, commands, mouse drags, what other programs put
// on the clipboard, and the outcomes of TLS handshakes. Message boxes are modal: while one
// is up, the next few events of the script run inside the call that showed
// it, as they do while a real box waits for the user.
//
// Script: byte 0 and byte 1 are setting flags (see LLVMFuzzerTestOneInput),
// then a Connect, then events, each an opcode byte (taken modulo kOpCount)
// and its operands. Every message box or question takes one byte more: how
// many of the following events run while it is up (boxes nest two deep; a
// deeper one closes at once). Keys and commands that come while a box is up
// are dropped, as the box keeps them from the window.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "mapping/key_names.h"
#include "platform/clipboard.h"
#include "terminal/terminal.h"

namespace {

using namespace kestrel;

constexpr int kMaxEvents = 2000;
constexpr int kMaxModalDepth = 2;
constexpr int kMaxModalEvents = 8;

enum Op : uint8_t {
    HostData,       // length byte, then that many bytes: one read from the socket
    Connected,      // the connection is up
    ConnectFailed,  // the connection attempt failed
    Closed,         // the peer closed the connection
    Reset,          // the connection breaks: writes fail from now, then the close comes
    SetWriteMode,   // byte % 3: writes take all, fail with -1, or take half
    Tick,           // byte % 4: KeepAlive, ProxyLogin, Blink or TlsHandshake, if that timer runs
    Type,           // byte: a character typed in the view
    Function,       // byte: a host function, as a key bound to it gives it
    RunCommand,     // byte: a menu or toolbar command the terminal runs
    Connect,        // byte: the Connect command (its dialog is modal) to one of kHosts,
                    //       bit 2 makes the socket fail to open
    Disconnect,     // the Disconnect command
    Drag,           // four bytes: a mouse drag from (row, column) to (row, column)
    ClipboardData,  // flag byte (bit 0 text, bit 1 CSV), length byte, that many
                    // bytes: what another program put on the clipboard
    TlsDone,        // byte: a completed handshake, its bits the certificate's
                    //       faults and whether it names the host
    TlsFailed,      // two bytes: an alert (or none) and the failure's flags
    kOpCount
};

const char* const kHosts[] = {"10.0.0.1", "10.0.0.2:992", "host.example.com", "127.0.0.1:23"};

constexpr Command kCommands[] = {
    Command::Disconnect,  Command::ResetTerminal, Command::ResetConfiguration,
    Command::Pa1,         Command::Pa2,           Command::Clear,
    Command::Dup,         Command::FieldMark,     Command::EraseInput,
    Command::EraseField,  Command::Typeahead,     Command::ShowUnprotected,
    Command::SelectAll,   Command::Copy,          Command::Append,
    Command::Cut,         Command::Paste,         Command::PasteCsv,
    Command::TableFormat, Command::ExcelPaste,
};

// Follows the transport contract: never calls back into the session, and is
// closed from close() until the next open(). It reads every byte it is given,
// so a buffer that is gone shows up under the address sanitizer.
class ScriptTransport : public Transport {
  public:
    enum class WriteMode { All, Fail, Half };

    bool open(const std::string&, int) override {
        if (refuseOpen) {
            return false;
        }
        isOpen = true;
        tlsStarted = false;
        writeMode = WriteMode::All;
        return true;
    }
    long write(const uint8_t* data, size_t length) override {
        // The copy reads every byte under the address sanitizer's eye.
        copied.resize(length);
        std::memcpy(copied.data(), data, length);
        if (!isOpen || writeMode == WriteMode::Fail) {
            return -1;
        }
        return writeMode == WriteMode::Half ? long(length / 2) : long(length);
    }
    void close() override { isOpen = false; }
    void startTls(const TlsOptions&) override { tlsStarted = isOpen; }
    void releaseTls() override {}
    std::optional<std::array<uint8_t, 4>> lookupIPv4(const std::string&) override {
        if (lookupFails) {
            return std::nullopt;
        }
        return std::array<uint8_t, 4>{10, 0, 0, 3};
    }

    bool isOpen = false;
    bool tlsStarted = false;
    bool refuseOpen = false;
    bool lookupFails = false;
    WriteMode writeMode = WriteMode::All;
    std::vector<uint8_t> copied;
};

class Script;

// Modal boxes run script events until they close; the timers it keeps so a
// tick only comes for a timer that runs.
class ScriptUi : public UserInterface {
  public:
    explicit ScriptUi(Script& script) : script_(script) {}

    void showMessage(int, MessageIcon) override { modal(); }
    void showMessageWith(int, const std::string&, MessageIcon) override { modal(); }
    void showText(const std::string&, MessageIcon) override { modal(); }
    Answer ask(int, MessageIcon, Buttons buttons, Answer answer) override {
        modal();
        if (answerYes) {
            return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
        }
        return answer;
    }
    void beep(MessageIcon) override {}
    void repaint(Repaint) override {}
    void setTitle(const std::string&) override {}
    void startTimer(int id, int) override { timers.insert(id); }
    void stopTimer(int id) override { timers.erase(id); }
    void postExit() override { exitPosted = true; }
    // The certificate dialog is modal; one byte more gives its answer.
    TrustAnswer askCertificateTrust(const TrustQuestion&) override;

    void modal();

    std::set<int> timers;
    bool exitPosted = false;
    bool answerYes = false;

  private:
    Script& script_;
};

class Script {
  public:
    Script(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    // Runs the next event; false at the end of the script or once the
    // application is asked to close.
    bool step();

    Terminal* terminal = nullptr;
    ScriptTransport* transport = nullptr;
    ScriptUi* ui = nullptr;
    MemoryClipboard* clipboard = nullptr;
    int modalDepth = 0;

  private:
    const uint8_t* p_;
    const uint8_t* const end_;
    int events_ = 0;
};

TrustAnswer ScriptUi::askCertificateTrust(const TrustQuestion&) {
    modal();
    return TrustAnswer(script_.byte() % 3);
}

void ScriptUi::modal() {
    if (script_.modalDepth >= kMaxModalDepth) {
        return;
    }
    const int count = script_.byte() % (kMaxModalEvents + 1);
    ++script_.modalDepth;
    for (int i = 0; i < count && script_.step(); ++i) {
    }
    --script_.modalDepth;
}

bool Script::step() {
    if (p_ >= end_ || ui->exitPosted || ++events_ > kMaxEvents) {
        return false;
    }
    Session& session = terminal->session;
    // A modal box keeps the keyboard and the menus from the terminal's window:
    // user actions that come up while one is shown are read and dropped.
    const bool user = modalDepth == 0;
    const uint8_t op = byte() % kOpCount;
    switch (op) {
        case HostData: {
            const size_t length = std::min<size_t>(byte(), end_ - p_);
            const std::vector<uint8_t> read(p_, p_ + length);
            p_ += length;
            session.onData(read.data(), read.size());
            break;
        }
        case Connected:
            session.onConnected();
            break;
        case ConnectFailed:
            session.onConnectFailed();
            break;
        case Closed:
            session.onClosed();
            break;
        case Reset:
            transport->writeMode = ScriptTransport::WriteMode::Fail;
            session.onClosed();
            break;
        case SetWriteMode:
            transport->writeMode = ScriptTransport::WriteMode(byte() % 3);
            break;
        case Tick: {
            const int ids[] = {timer::KeepAlive, timer::ProxyLogin, timer::Blink,
                               timer::TlsHandshake};
            const int id = ids[byte() % 4];
            if (ui->timers.contains(id)) {
                session.onTimer(id);
            }
            break;
        }
        case Type: {
            const uint8_t code = byte();
            if (user) {
                terminal->typedCharacter(code);
            }
            break;
        }
        case Function: {
            const int function = kHostFunctions[byte() % kHostFunctionCount].code;
            if (user) {
                terminal->hostFunction(function);
            }
            break;
        }
        case RunCommand: {
            const Command command = kCommands[byte() % std::size(kCommands)];
            if (user) {
                terminal->run(command);
            }
            break;
        }
        case Connect: {
            const uint8_t how = byte();
            if (user) {
                // The host dialog is modal, then the window runs the command.
                if (!session.connected()) {
                    ui->modal();
                }
                transport->refuseOpen = how & 4;
                session.connectCommand(kHosts[how % std::size(kHosts)]);
            }
            break;
        }
        case Disconnect:
            if (user) {
                session.disconnectCommand();
            }
            break;
        case Drag: {
            // Rows and columns beyond the screen come as they may from a
            // window larger than the grid.
            const int fromRow = byte() % 40, fromColumn = byte() % 90;
            const int toRow = byte() % 40, toColumn = byte() % 90;
            if (user) {
                terminal->pressCell(fromRow, fromColumn);
                terminal->dragToCell(toRow, toColumn);
                terminal->releaseCell(toRow, toColumn);
            }
            break;
        }
        case ClipboardData: {
            const uint8_t forms = byte();
            const size_t length = std::min<size_t>(byte(), end_ - p_);
            const std::string data(p_, p_ + length);
            p_ += length;
            clipboard->setText(forms & 1 ? std::optional(data) : std::nullopt);
            clipboard->setCsv(forms & 2 ? std::optional(data) : std::nullopt);
            break;
        }
        case TlsDone: {
            const uint8_t flags = byte();
            TlsHandshake handshake;
            handshake.version = "TLS 1.3";
            handshake.certificate.names = {flags & 1 ? "10.0.0.1" : "other.example"};
            handshake.certificate.fingerprint = std::string(95, flags & 2 ? 'A' : 'B');
            const CertificateProblem problems[] = {
                CertificateProblem::Expired, CertificateProblem::NotYetValid,
                CertificateProblem::SelfSigned, CertificateProblem::UnknownIssuer,
                CertificateProblem::Other};
            for (int bit = 0; bit < 5; ++bit) {
                if (flags & (4 << bit)) {
                    handshake.problems.push_back(problems[bit]);
                }
            }
            if (transport->tlsStarted) {
                session.onTlsHandshake(handshake);
            }
            break;
        }
        case TlsFailed: {
            const uint8_t alert = byte();
            const uint8_t flags = byte();
            TlsFailureFacts facts;
            facts.alert = alert == 255 ? -1 : alert;
            facts.hostClosed = flags & 1;
            facts.cipherChosen = flags & 2;
            facts.encrypted = flags & 4;
            facts.clientCertificateSent = flags & 8;
            facts.libraryText = flags & 16 ? "wrong version number" : "";
            if (transport->tlsStarted) {
                session.onTlsFailed(facts);
            }
            break;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 8192) {
        return 0;
    }
    Settings settings;
    settings.ssl = data[0] & 1;
    settings.proxy_enable = (data[0] >> 1) & 1;
    settings.proxy_socks_enable = (data[0] >> 2) & 1;
    settings.autoreconnect = (data[0] >> 3) & 1;
    settings.exit = (data[0] >> 4) & 1;
    settings.alive = (data[0] >> 5) & 1;
    settings.typeahead = (data[0] >> 6) & 1;
    settings.autologin = (data[0] >> 7) & 1;
    settings.user = "USER";
    settings.password = "SECRET";
    settings.show_negotiation = data[1] & 1;
    settings.alternate = (data[1] >> 1) & 1 ? 32 : 24;

    Script script(data + 2, size - 2);
    ScriptTransport transport;
    transport.lookupFails = (data[1] >> 2) & 1;
    transport.refuseOpen = (data[1] >> 3) & 1;
    ScriptUi ui(script);
    ui.answerYes = (data[1] >> 4) & 1;
    settings.tls = (data[1] >> 5) & 1;
    settings.starttls = (data[1] >> 6) & 1;
    settings.tls_verify = (data[1] >> 7) & 1;
    Terminal terminal(settings, ui, transport);
    MemoryClipboard clipboard;
    terminal.setClipboard(&clipboard);
    script.terminal = &terminal;
    script.clipboard = &clipboard;
    script.transport = &transport;
    script.ui = &ui;

    terminal.session.connectCommand("10.0.0.1");
    while (script.step()) {
    }
    return 0;
}
