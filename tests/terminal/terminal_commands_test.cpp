// The commands the terminal runs without a window, and applying a change of
// the settings: what reaches the host, which settings flip, what the window is
// asked to do, and the files that are read or started anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/recording_transport.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "terminal/terminal.h"

namespace kestrel {
namespace {

using E = SettingsEffect;
constexpr int kBoundKey = 0x70;  // F1
namespace fs = std::filesystem;

class TerminalCommands : public testing::Test {
  protected:
    // Connected in record mode, on a screen with one unprotected field at 1,2
    // and the keyboard unlocked.
    void goOnline() {
        terminal.session.connect("127.0.0.1", 23);
        terminal.session.onConnected();
        const uint8_t screen[] = {0xF5, 0xC2, 0x1D, 0x40, 0xC1, 0xC2};
        terminal.receiveRecord(screen, sizeof screen);
        transport.calls.clear();
    }

    test_support::RecordingUi ui;
    test_support::RecordingTransport transport;
    Settings settings;
    Terminal terminal{settings, ui, transport};
};

TEST_F(TerminalCommands, AttentionButtonsSendTheirAidWhateverTheLock) {
    goOnline();
    terminal.engine.keyboardUnlocked = 0;
    for (const auto& [command, record] :
         {std::pair{Command::Pa1, "write 6CFFEF"}, std::pair{Command::Pa2, "write 6EFFEF"},
          std::pair{Command::Pa3, "write 6BFFEF"}, std::pair{Command::Clear, "write 6DFFEF"}}) {
        transport.calls.clear();
        EXPECT_EQ(terminal.run(command), E::None);
        EXPECT_EQ(transport.calls, std::vector<std::string>{record}) << int(command);
    }
}

TEST_F(TerminalCommands, EraseInputClearsTheUnprotectedField) {
    goOnline();
    EXPECT_EQ(terminal.run(Command::EraseInput), E::None);
    EXPECT_EQ(terminal.engine.presentationSpace[1] & 0xFF, 0u);
    EXPECT_EQ(terminal.engine.presentationSpace[2] & 0xFF, 0u);
}

TEST_F(TerminalCommands, TogglesFlipTheirSettingAndSayWhatTheWindowMustDo) {
    EXPECT_EQ(terminal.run(Command::ShowUnprotected), E::Repaint);
    EXPECT_EQ(settings.show_unprotected, 1);
    EXPECT_EQ(terminal.run(Command::ShowUnprotected), E::Repaint);
    EXPECT_EQ(settings.show_unprotected, 0);
    EXPECT_EQ(terminal.run(Command::Toolbar), E::Bars | E::RefitFont);
    EXPECT_EQ(settings.knap_bar, 0);
    EXPECT_EQ(terminal.run(Command::Bell), E::None);
    EXPECT_EQ(settings.bell, 0);
}

TEST_F(TerminalCommands, WindowCommandsAreNotTheTerminals) {
    for (Command command : {Command::Connect, Command::ConnectButton, Command::Exit, Command::About,
                            Command::Font, Command::PrintScreen}) {
        EXPECT_FALSE(Terminal::runs(command)) << int(command);
        EXPECT_EQ(terminal.run(command), std::nullopt) << int(command);
    }
    EXPECT_TRUE(transport.calls.empty());
}

TEST_F(TerminalCommands, DisconnectRunsOnlyWhileConnected) {
    EXPECT_EQ(terminal.run(Command::DisconnectButton), E::None);
    EXPECT_TRUE(transport.calls.empty());
    goOnline();
    terminal.run(Command::DisconnectButton);
    EXPECT_FALSE(terminal.session.connected());
    EXPECT_EQ(transport.calls, std::vector<std::string>{"close"});
}

TEST_F(TerminalCommands, ResetConfigurationAsksAndNoChangesNothing) {
    settings.color_bg = 0x123456;
    ui.answers = {Answer::No};
    EXPECT_EQ(terminal.run(Command::ResetConfiguration), E::None);
    EXPECT_EQ(settings.color_bg, 0x123456);

    ui.answers = {Answer::Yes};
    const auto effects = terminal.run(Command::ResetConfiguration);
    EXPECT_EQ(settings.color_bg, 0);
    ASSERT_TRUE(effects);
    EXPECT_TRUE(has(*effects, E::Repaint | E::RefitFont | E::Bars));
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"ask 32778", "ask 32778"}));
}

TEST_F(TerminalCommands, ApplyingSettingsReadsNewMappingFilesAndStartsANewLog) {
    test_support::TempDir dir;
    const fs::path keys = dir.path() / "missing.map";
    const fs::path log = dir.path() / "traffic.txt";

    terminal.engine.keyBindings.bind(kBoundKey, 5);
    Settings edited = settings;
    edited.keyname = keys.string();
    edited.logname = log.string();
    edited.log_enable = 1;
    EXPECT_EQ(terminal.applySettings(edited), E::ReloadMappingFiles | E::RestartLog);
    EXPECT_EQ(settings.keyname, keys.string());
    // The new key file is looked for at once, and the old file's bindings are gone.
    EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "message 32837"), ui.calls.end());
    EXPECT_EQ(terminal.engine.keyBindings.at(kBoundKey), 0);
    EXPECT_TRUE(fs::exists(log));
    EXPECT_TRUE(terminal.log.isOpen());

    edited.log_enable = 0;
    EXPECT_EQ(terminal.applySettings(edited), E::RestartLog);
    EXPECT_FALSE(terminal.log.isOpen());
}

TEST_F(TerminalCommands, ReadingTheStatusPanesLeavesAProgramCheck) {
    goOnline();
    const uint8_t cutOff[] = {0xF1, 0xC2, 0x11};
    terminal.receiveRecord(cutOff, sizeof cutOff);
    EXPECT_EQ(terminal.statusPanes()[5], "X-PROG ERROR");
    EXPECT_EQ(terminal.statusPanes()[5], "X-PROG ERROR");
    terminal.engine.acknowledgeProgramCheck();
    EXPECT_EQ(terminal.statusPanes()[5], std::string(12, ' '));
}

}  // namespace
}  // namespace kestrel
