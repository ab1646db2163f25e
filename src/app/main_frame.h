// CMainFrame: the terminal's main window. Creating it reads the configuration
// (importing config32.txt at a first start), then builds the view, the menu
// bar, the toolbar "Standard" and the six-pane status bar; closing it asks
// before ending a live session and writes the configuration.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <array>
#include <map>
#include <vector>

#include "app/desktop_clipboard.h"
#include "app/desktop_ui.h"
#include "app/screen_printer.h"
#include "app/strand_doc.h"
#include "app/strand_view.h"
#include "config/command_line.h"
#include "config/command_table.h"
#include "config/configuration.h"
#include "config/settings_store.h"
#include "terminal/status_line.h"

namespace kestrel {

class CMainFrame : public QMainWindow {
  public:
    CMainFrame(const ParsedCommandLine& commandLine, SettingsStore& store,
               const StartupEnvironment& environment);
    ~CMainFrame() override;

    // Places the window as stored (or in its normal state) and shows it.
    void showPlaced();

    CStrandView& view() { return *view_; }
    Terminal& terminal() { return view_->terminal(); }
    CStrandDoc& document() { return document_; }
    // The user interface the session talks to: message boxes, questions.
    DesktopUi& userInterface() { return ui_; }
    const Configuration& configuration() const { return configuration_; }
    QToolBar* toolbar() { return toolbar_; }
    // Builds the toolbar's buttons again from the configuration's arrangement,
    // as after that has changed. The old buttons are deleted at the next pass
    // of an event loop, so a toolbar button's command whose dialog changes the
    // toolbar opens that dialog after its click, as Toolbar... does.
    void rebuildToolbar();
    // The command's menu item; for a command without one, its toolbar button.
    QAction* action(Command command) const;
    // Runs COMMAND as its menu item or toolbar button does, when it is
    // available and its enable rule allows it.
    void runCommand(Command command);
    // The text of status pane INDEX (1..5) as shown.
    QString paneText(int index) const;

    // The idle pass: status panes, enable and check states, the start-up
    // connection. A program check is acknowledged once it is shown.
    void idleUpdate();
    // An event that may have changed something has come since the last idle
    // pass, so the next wait of the event loop runs one.
    bool idlePending() const { return idlePending_; }
    // Writes the configuration to the store, as at exit.
    void saveConfiguration();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // The toolbar is shown and hidden by its command only, which keeps its
    // setting: no popup menu of the frame's own.
    QMenu* createPopupMenu() override { return nullptr; }
    // Notes the events after which the next idle pass runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void buildContextMenu();
    void buildToolbar();
    // The toolbar's buttons for COMMANDS in order; a 0 is a separator.
    void fillToolbar(const std::vector<int>& commands);
    void customizeToolbar();
    void buildStatusBar();
    void bindWindowCommands();
    QAction* makeAction(Command command, const QString& label);
    // Whether anything runs COMMAND: the terminal or the window.
    bool available(Command command) const;
    void followSettings(SettingsEffect effects);
    void updateActions();
    // The Record submenu's and the context menu's ALT items: "ALT n (title)".
    void updateMacroTexts();
    void updateTitle();
    void connectCommand();
    void showAbout();
    // Help > About Windows Vista...: the notice and its `vista` check box.
    void showVistaInformation();
    // Print Screen, Print Setup, the two printer dialogs and Send as mail.
    void printScreen();
    void sendMail();
    // Runs a settings dialog of type DIALOG on a copy of the settings; on OK
    // the copy becomes the settings in force. EXTRA goes to its constructor.
    template <typename Dialog, typename... Extra>
    bool editSettings(Extra... extra);
    // The colour chooser for the colour setting COLOUR.
    void chooseColour(int Settings::*colour);
    // The mapping dialogs: Language..., Keyboard Mapping and the two editors.
    void mappingFiles();
    void keyboardMapping();
    void keyboardLayout();
    void ebcdicTranslation();
    std::vector<int> toolbarCommands() const;
    std::optional<WindowPlacement> placement() const;

    ParsedCommandLine commandLine_;
    SettingsStore& store_;
    DesktopUi ui_;
    Configuration configuration_;
    CStrandDoc document_;
    DesktopClipboard clipboard_{configuration_.settings};
    CStrandView* view_ = nullptr;
    ScreenPrinter printer_;
    QMenu* contextMenu_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::array<QLabel*, 6> panes_{};
    StatusLine statusLine_;
    // What the window does for the commands that need it.
    std::map<Command, std::function<void()>> windowCommands_;
    std::map<Command, QAction*> menuActions_;
    // The context menu's items that no main menu holds.
    std::map<Command, QAction*> contextActions_;
    std::multimap<Command, QAction*> toolbarActions_;
    QMetaObject::Connection idleConnection_;
    bool idlePending_ = true;
    bool firstIdleDone_ = false;
    bool closing_ = false;
};

}  // namespace kestrel
