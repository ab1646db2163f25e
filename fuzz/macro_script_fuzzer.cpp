// A macro script file played back on a live screen. The input is the file;
// the terminal is in record mode on a screen with input fields, and every time
// the playback waits on the locked keyboard the host answers with a write
// that unlocks it, until the script ends. Every event of the file (any key
// code, flags and character) goes through the keyboard as playback gives it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "config/macro_script.h"
#include "platform/silent_ui.h"
#include "terminal/terminal.h"

namespace {

using namespace kestrel;

// Accepts every write; the session never hears from it.
class SinkTransport : public Transport {
  public:
    bool open(const std::string&, int) override { return true; }
    long write(const uint8_t*, size_t length) override { return long(length); }
    void close() override {}
    void startTls(const TlsOptions&) override {}
    void releaseTls() override {}
    std::optional<std::array<uint8_t, 4>> lookupIPv4(const std::string&) override {
        return std::array<uint8_t, 4>{127, 0, 0, 1};
    }
};

// In memory where the system has a tmpfs: rewriting a file on a disk file
// system makes it write the file back at every close.
// A directory of the fuzzer's own, removed when it exits.
struct ScriptDirectory {
    ScriptDirectory() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string name = std::string(base) + "/macro_script_fuzzer.XXXXXX";
            if (mkdtemp(name.data())) {
                path = name;
                owned = true;
                return;
            }
        }
    }
    ~ScriptDirectory() {
        std::error_code ignored;
        if (owned) {
            std::filesystem::remove_all(path, ignored);
        }
    }
    std::string path = "/tmp";
    bool owned = false;
};

const std::string& scriptDirectory() {
    static const ScriptDirectory directory;
    return directory.path;
}

constexpr int kMaxAnswers = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) {
        return 0;
    }
    Settings settings;
    settings.recordcatalog = scriptDirectory();
    settings.typeahead = size > 0 && (data[0] & 1);
    const std::string path = macroScriptPath(settings.recordcatalog, 0);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    SilentUi ui;
    SinkTransport transport;
    Terminal terminal(settings, ui, transport);
    terminal.session.connect("127.0.0.1", 23);
    terminal.session.onConnected();
    // Two unprotected fields (one numeric) between protected ones, the cursor
    // in the first.
    const uint8_t screen[] = {0xF5, 0xC3, 0x1D, 0x60, 0xC1, 0x11, 0x40, 0x4A, 0x1D,
                              0x40, 0x13, 0x11, 0x40, 0x5A, 0x1D, 0x60, 0x11, 0xC1,
                              0x50, 0x1D, 0x50, 0x11, 0xC1, 0x60, 0x1D, 0x60};
    terminal.receiveRecord(screen, sizeof screen);

    terminal.macros.play(0);
    const uint8_t unlock[] = {0xF1, 0xC2};
    for (int i = 0; i < kMaxAnswers && terminal.macros.playing(); ++i) {
        terminal.receiveRecord(unlock, sizeof unlock);
    }
    return 0;
}
