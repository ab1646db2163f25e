// The main window as the program brings it up from its command line: menu,
// toolbar and title by the options, the configuration read and written with
// the save flag, the close confirmation, and the status panes and enable
// states through a session with the demo host.
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/certificate_trust_dialog.h"
#include "app/gethost.h"
#include "app/macro_title_dialog.h"
#include "config/command_table.h"
#include "engine/keyboard.h"
#include "net/session.h"
#include "support/host_process.h"
#include "support/program_files.h"
#include "support/wait_until.h"
#include "support/when_modal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Answers every message box the program shows, recording its text: with
// ANSWER when the box has that button, else with its default button.
class MessageBoxAnswerer : public QObject {
  public:
    MessageBoxAnswerer() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { answerOpenBox(); });
        timer_.start();
    }
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

  private:
    void answerOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        texts << box->text();
        QAbstractButton* button = box->button(answer);
        (button ? button : box->defaultButton())->click();
    }
    QTimer timer_;
};

// The host that misbehaves on purpose: connection number i plays seed BASE + i
// and says so in a line of its output.
class ChaosHost : public HostProcess {
  public:
    explicit ChaosHost(int base)
        : HostProcess("python3", {KESTREL_CHAOS_HOST, QString::number(base)}) {}
};

class MainFrameTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ProgramFiles> files;
    MemorySettingsStore store;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<MessageBoxAnswerer> boxes;

    // The frame as the program makes it from COMMANDLINE.
    CMainFrame& start(const QString& commandLine) {
        frame = std::make_unique<CMainFrame>(parseCommandLine(commandLineWords(commandLine)), store,
                                             files->environment);
        return *frame;
    }
    int readInt(const std::string& configuration, const std::string& key) {
        return store.readInt("Version 1.0/" + configuration, key, -12345);
    }
    std::string readString(const std::string& configuration, const std::string& key) {
        return store.readString("Version 1.0/" + configuration, key, "<none>");
    }
    bool connectToDemoHost(const DemoHost& host) {
        start(QString("/H127.0.0.1 /P%1").arg(host.port()));
        frame->showPlaced();
        return waitUntil(
            [this] { return frame->paneText(1) == "ONLINE " && frame->paneText(4) == "5,16"; });
    }

  private slots:
    void init() {
        files = std::make_unique<ProgramFiles>();
        store = MemorySettingsStore{};
        boxes = std::make_unique<MessageBoxAnswerer>();
    }
    void cleanup() {
        frame.reset();
        boxes.reset();
        files.reset();
    }

    void hostAndPortAreStoredWithAutoconnect() {
        start("/Hmyhost /P992").saveConfiguration();
        QCOMPARE(readString("1", "host_name"), std::string("myhost"));
        QCOMPARE(readInt("1", "port"), 992);
        QCOMPARE(readInt("1", "autoconnect"), 1);
    }

    void urlHostConnectsOnTheStoredPort() {
        store.writeInt("Version 1.0/1", "color_bg", 0);
        store.writeInt("Version 1.0/1", "port", 2023);
        CMainFrame& f = start("/H tn3270://myhost/some/path");
        QCOMPARE(f.terminal().settings.host_name, std::string("myhost"));
        QCOMPARE(f.terminal().settings.port, 2023);
        QCOMPARE(f.terminal().settings.autoconnect, 1);
    }

    // A certificate trusted always is in the store before the window closes,
    // so that a crash later does not lose it.
    void certificateTrustedAlwaysIsWrittenAtOnce() {
        CMainFrame& f = start("");
        whenModal<CertificateTrustDialog>(
            [](CertificateTrustDialog& dialog) { dialog.alwaysTrustButton()->click(); });
        TrustQuestion question;
        question.host = "mvs.example.com";
        question.port = 992;
        question.certificate.fingerprint = "AB:CD";
        QCOMPARE(f.userInterface().askCertificateTrust(question), TrustAnswer::AlwaysTrust);
        // As the session records the answer.
        f.terminal().settings.tls_trust = "mvs.example.com:992=AB:CD";
        QVERIFY(waitUntil(
            [this] { return readString("1", "tls_trust") == "mvs.example.com:992=AB:CD"; }));
    }

    void namedConfigurationStartsFromTheFirst() {
        store.writeInt("Version 1.0/1", "color_bg", 0x123456);
        start("/C2").saveConfiguration();
        QCOMPARE(readInt("2", "color_bg"), 0x123456);
        frame.reset();
        store.writeInt("Version 1.0/2", "color_bg", 0x654321);
        QCOMPARE(start("/C2").terminal().settings.color_bg, 0x654321);
    }

    void saveFlagKeepsAllButTheWindowRectangle() {
        CMainFrame& f = start("/S1");
        f.showPlaced();
        f.terminal().settings.color_bg = 0x111111;
        QVERIFY(f.close());
        QCOMPARE(readInt("1", "color_bg"), -12345);
        QCOMPARE(readInt("1", "showCmd"), 1);
        QVERIFY(readInt("1", "x2") > readInt("1", "x1"));
    }

    void closeWritesTheConfiguration() {
        CMainFrame& f = start("");
        f.showPlaced();
        f.terminal().settings.color_bg = 0x111111;
        QVERIFY(f.close());
        QCOMPARE(readInt("1", "color_bg"), 0x111111);
        QCOMPARE(readInt("1", "knap_bar"), 1);
        QVERIFY(boxes->texts.isEmpty());  // offline: no question
    }

    void menuOption_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("configuration");
        QTest::newRow("/M1") << "/M1" << false << "1";
        QTest::newRow("/M alone") << "/M" << true << "1";
        QTest::newRow("/M takes up x") << "/M /C2 x" << false << "2";
    }
    void menuOption() {
        QFETCH(QString, commandLine);
        QFETCH(bool, menu);
        QFETCH(QString, configuration);
        CMainFrame& f = start(commandLine);
        f.showPlaced();
        QCOMPARE(f.menuBar()->isVisible(), menu);
        QCOMPARE(f.configuration().configurationName, configuration.toStdString());
    }

    void toolbarOption() {
        CMainFrame& f = start("/T1");
        f.showPlaced();
        QVERIFY(!f.toolbar()->isVisible());
        QVERIFY(f.close());
        QCOMPARE(readInt("1", "knap_bar"), 0);
        frame.reset();
        store = MemorySettingsStore{};

        CMainFrame& g = start("/T");
        g.showPlaced();
        QVERIFY(g.toolbar()->isVisible());
        QCOMPARE(g.toolbar()->windowTitle(), QString("Standard"));
    }

    void sessionTitle_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("title");
        QTest::newRow("title") << "/NPayroll"
                               << "Payroll - Lyrn W32 TN3270";
        QTest::newRow("19 characters") << "/N1234567890123456789"
                                       << "1234567890123456789 - Lyrn W32 TN3270";
        QTest::newRow("20 characters") << "/N12345678901234567890"
                                       << "Untitled - Lyrn W32 TN3270";
    }
    void sessionTitle() {
        QFETCH(QString, commandLine);
        QFETCH(QString, title);
        QCOMPARE(start(commandLine).windowTitle(), title);
    }

    void toolbarFollowsTheSlotTable() {
        CMainFrame& f = start("");
        std::vector<int> commands;
        for (QAction* action : f.toolbar()->actions()) {
            commands.push_back(action->data().toInt());
            QVERIFY(!action->icon().isNull());
        }
        QCOMPARE(commands, (std::vector<int>{32771, 32777, 57635, 57634, 57637, 32811, 57664, 32831,
                                             32832, 32833, 32834, 32836, 32838, 32840}));
        // Cut waits for a selection.
        QVERIFY(!f.toolbar()->actions()[2]->isEnabled());  // Cut
        QVERIFY(f.toolbar()->actions()[5]->isEnabled());   // Print Screen
        QVERIFY(f.toolbar()->actions()[7]->isEnabled());   // PA1
    }

    // The menu bar as built, one line per entry: the path of titles, the label
    // and the command number; "-" a separator.
    void menuBarHoldsEveryItemWithItsLabel() {
        CMainFrame& f = start("");
        QStringList lines;
        std::function<void(const QString&, QMenu*)> walk = [&](const QString& path, QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) {
                    lines << path + "-";
                } else if (action->menu()) {
                    walk(path + action->text() + " > ", action->menu());
                } else {
                    lines << path + action->text() + QString(" %1").arg(action->data().toInt());
                }
            }
        };
        for (QAction* top : f.menuBar()->actions()) {
            walk(top->text() + " > ", top->menu());
        }
        const QStringList expected = {
            "&File > &Connect... 32966",
            "&File > &Disconnect 32965",
            "&File > -",
            "&File > &Print Screen... 32811",
            "&File > P&rint Setup... 57606",
            "&File > &Send as mail 57612",
            "&File > -",
            "&File > E&xit 57665",
            "&Edit > Select &All 32850",
            "&Edit > C&ut 32967",
            "&Edit > C&opy 32968",
            "&Edit > &Paste 32969",
            "&Edit > App&end 32851",
            "&Edit > -",
            "&Edit > &Table format 32852",
            "&Edit > Show &Unprotected 32820",
            "&Edit > &Reset Terminal 32781",
            "&Edit > Paste in Excel CSV format 189",
            "&Edit > &Ctrl key as double key 32844",
            "&View > &Toolbar 59392",
            "&View > &Status Bar 59393",
            "&View > &Ignore border 32861",
            "&Settings > &Font... 32776",
            "&Settings > &Colors > B&ackground Color... 32772",
            "&Settings > &Colors > Color &Fields... 32826",
            "&Settings > &Colors > &Cursor Color... 32773",
            "&Settings > &Colors > Color &Select... 32843",
            "&Settings > &Colors > Color &Red... 32821",
            "&Settings > &Colors > Color &Blue... 32822",
            "&Settings > &Colors > Color &Green... 32823",
            "&Settings > &Colors > Color &Turquoise... 32824",
            "&Settings > &Colors > Color &White... 32825",
            "&Settings > &Colors > Color &Yellow... 32827",
            "&Settings > &Colors > Color &Pink... 32828",
            "&Settings > Too&lbar... 32893",
            "&Settings > &Proxy Configuration... 32783",
            "&Settings > Aut&o Login.... 32854",
            "&Settings > &Reset Configuration... 32784",
            "&Settings > L&anguage... 32810",
            "&Settings > Pri&nter... > &Printer Font... 32814",
            "&Settings > Pri&nter... > P&rinter Margins... 188",
            "&Settings > T&ypeahead 32860",
            "&Settings > &Termtype... 32830",
            "&Settings > &Log Traffic... 32841",
            "&Settings > &Keyboard Layout... 32845",
            "&Settings > &Bell 32846",
            "&Settings > &Ebcdic Translation... 32847",
            "&Settings > C&ursor... 32849",
            "&Settings > Recor&d... > ALT 0 () 32882",
            "&Settings > Recor&d... > ALT 1 () 32883",
            "&Settings > Recor&d... > ALT 2 () 32884",
            "&Settings > Recor&d... > ALT 3 () 32885",
            "&Settings > Recor&d... > ALT 4 () 32886",
            "&Settings > Recor&d... > ALT 5 () 32887",
            "&Settings > Recor&d... > ALT 6 () 32888",
            "&Settings > Recor&d... > ALT 7 () 32889",
            "&Settings > Recor&d... > ALT 8 () 32890",
            "&Settings > Recor&d... > ALT 9 () 32891",
            "&Help > &Help Topics 32819",
            "&Help > &Keyboard Mapping 32842",
            "&Help > About Windows Vista... 32963",
            "&Help > &About Lyrn tn3270 57664",
        };
        QCOMPARE(lines, expected);
        // The prompt of an item is the string table's where it has one.
        QCOMPARE(f.action(Command::IgnoreBorder)->statusTip(),
                 QString("Ignore border in font size calculation"));
    }

    // The view's context menu: the clipboard and macro items, enabled by
    // their rules, the macro items with their titles.
    void contextMenuHoldsTheClipboardItems() {
        CMainFrame& f = start("");
        f.showPlaced();
        f.terminal().run(Command::SelectAll);
        QGuiApplication::clipboard()->setText("from another program");
        emit f.view().customContextMenuRequested(QPoint(5, 5));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList items;
        for (QAction* action : menu->actions()) {
            items << (action->isSeparator() ? QString("-")
                                            : action->text() + (action->isEnabled() ? "" : " x"));
        }
        menu->close();
        QStringList expected = {"Select &All", "C&opy",         "&Paste", "Paste csv",
                                "App&end",     "&Table format", "-"};
        for (int n = 0; n <= 9; ++n) {
            expected << QString("ALT %1 ()").arg(n);
        }
        expected << "-"
                 << "Stop Record x";
        QCOMPARE(items, expected);
    }

    void togglesFlipTheirSettingAndShowIt() {
        CMainFrame& f = start("");
        f.showPlaced();
        Settings& settings = f.terminal().settings;
        QAction* showUnprotected = f.action(Command::ShowUnprotected);
        QVERIFY(showUnprotected->isCheckable());
        showUnprotected->trigger();
        QCOMPARE(settings.show_unprotected, 1);
        QVERIFY(showUnprotected->isChecked());
        f.action(Command::TableFormat)->trigger();
        QCOMPARE(settings.table, 1);
        QVERIFY(f.action(Command::TableFormat)->isChecked());

        // Hiding the toolbar is kept in its setting, and written at exit.
        f.action(Command::Toolbar)->trigger();
        QCOMPARE(settings.knap_bar, 0);
        QVERIFY(!f.toolbar()->isVisible());
        QVERIFY(!f.action(Command::Toolbar)->isChecked());
        QVERIFY(f.close());
        QCOMPARE(readInt("1", "knap_bar"), 0);
        QCOMPARE(readInt("1", "show_unprotected"), 1);
    }

    // ALT 1 recorded through the Record submenu and its title dialog as a
    // toolbar button, then played with Alt+1 on a new logon panel.
    void macroRecordedAndPlayedInTheWindow() {
        DemoHost host;
        QVERIFY(connectToDemoHost(host));
        CMainFrame& f = *frame;
        f.terminal().settings.recordcatalog = files->work.path().string();
        whenModal<MacroTitleDialog>([](MacroTitleDialog& dialog) {
            dialog.titleEdit()->setText("Logon");
            dialog.buttonBox()->setChecked(true);
            dialog.accept();
        });
        QAction* record = f.action(macroCommand(Command::RecordMacro0, 1));
        record->trigger();
        QVERIFY(f.terminal().macros.recording());
        QCOMPARE(record->text(), QString("ALT 1 (Logon)"));
        QVERIFY(record->isChecked());
        QAction* button = f.action(macroCommand(Command::PlayMacro0, 1));
        QVERIFY(button && f.toolbar()->actions().contains(button));
        QCOMPARE(button->text(), QString("Logon"));
        QVERIFY(!button->isEnabled());  // no playing while recording

        QTest::keyClicks(&f.view(), "alice");
        QTest::keyClick(&f.view(), Qt::Key_Tab);
        QTest::keyClicks(&f.view(), "demo");
        QTest::keyClick(&f.view(), Qt::Key_Return);
        const auto onPanel = [&](const char* title) {
            return waitUntil([&] {
                return f.terminal().image.rowText(1).find(title) != std::string::npos &&
                       f.terminal().engine.keyboardUnlocked;
            });
        };
        QVERIFY(onPanel("MAIN MENU"));
        f.runCommand(Command::StopRecord);
        QVERIFY(boxes->texts.contains("Recording of a keyboard sequence has been completed."));
        QVERIFY(!record->isChecked());

        QTest::keyClick(&f.view(), Qt::Key_F3);
        QVERIFY(onPanel("LOGON"));
        QTest::keyClick(&f.view(), Qt::Key_1, Qt::AltModifier);
        QVERIFY(onPanel("MAIN MENU"));
        QVERIFY(waitUntil([&] { return !f.terminal().macros.playing(); }));

        // The title and its button come back after a restart.
        QVERIFY(f.close());
        CMainFrame& again = start("");
        QCOMPARE(again.action(macroCommand(Command::RecordMacro0, 1))->text(),
                 QString("ALT 1 (Logon)"));
        QCOMPARE(again.action(macroCommand(Command::PlayMacro0, 1))->text(), QString("Logon"));
    }

    // HARDCOPY prints the screen once its key has returned to the event loop;
    // without printers the page is a PDF file in the documents folder.
    void hardcopyPrintsOnceTheKeyIsDone() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
            QSKIP("this machine has printers; the print queue test covers them");
        }
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(files->work.path().string()));
        CMainFrame& f = start("");
        f.terminal().settings.askprint = 0;
        QVERIFY(f.action(Command::PrintScreen)->isEnabled());
        QVERIFY(f.action(Command::PrinterFont)->isEnabled());
        QVERIFY(f.action(Command::PrinterMargins)->isEnabled());
        QVERIFY(f.action(Command::PrintSetup)->isEnabled());
        const fs::path documents = files->work.path() / "Documents";
        fs::create_directories(documents);
        f.terminal().engine.keyboardUnlocked = 1;
        f.terminal().hostFunction(host_function::kHardcopy);
        QVERIFY(fs::is_empty(documents));
        QVERIFY(waitUntil([&] { return !boxes->texts.isEmpty(); }));
        QVERIFY(!fs::is_empty(documents));
        QVERIFY(boxes->texts.front().startsWith("The screen was printed to " +
                                                QString::fromStdString(documents.string())));
        qputenv("HOME", home);
    }

    // Every menu item and toolbar button is built: each is enabled exactly
    // when its rule allows it now, offline and connected alike.
    void everyCommandIsBuiltAndFollowsItsRule() {
        DemoHost host;
        QVERIFY(connectToDemoHost(host));
        CMainFrame& f = *frame;
        for (const bool online : {true, false}) {
            if (!online) {
                f.runCommand(Command::Disconnect);
                QVERIFY(waitUntil([&] { return f.paneText(1) == "OFFLINE"; }));
            }
            f.idleUpdate();
            const CommandState state = f.terminal().commandState();
            QList<QAction*> actions = f.toolbar()->actions();
            for (QMenu* menu : f.menuBar()->findChildren<QMenu*>()) {
                actions << menu->actions();
            }
            for (QAction* action : actions) {
                if (action->isSeparator() || action->menu()) {
                    continue;
                }
                const Command command = Command(action->data().toInt());
                QVERIFY2(action->isEnabled() == commandEnabled(command, state),
                         qPrintable(action->text() + (online ? " online" : " offline")));
            }
        }
    }

    void sessionWithTheDemoHost() {
        DemoHost host;
        QVERIFY(host.port() > 0);
        QVERIFY(connectToDemoHost(host));
        CMainFrame& f = *frame;
        QCOMPARE(f.windowTitle(), QString("127.0.0.1 - Lyrn W32 TN3270"));
        QCOMPARE(f.paneText(2), QString(15, ' '));
        QVERIFY(!f.action(Command::Connect)->isEnabled());
        QVERIFY(f.action(Command::Disconnect)->isEnabled());

        // A character on a protected position: the input error, once.
        f.terminal().clickCell(1, 1);
        QTest::keyClick(&f.view(), Qt::Key_X);
        QVERIFY(waitUntil([&] { return f.paneText(2) == QString("X - WRONG INPUT"); }));

        // Enter locks the keyboard until the host answers with its menu.
        f.terminal().clickCell(5, 16);
        QTest::keyClicks(&f.view(), "alice");
        QTest::keyClick(&f.view(), Qt::Key_Tab);
        QTest::keyClicks(&f.view(), "demo");
        QTest::keyClick(&f.view(), Qt::Key_Return);
        f.idleUpdate();
        QCOMPARE(f.paneText(2), QString("X - WAIT       "));
        QCOMPARE(f.paneText(5), QString("       ENTER"));
        QVERIFY(waitUntil([&] { return f.paneText(2) == QString(15, ' '); }));
        QVERIFY(f.terminal().image.rowText(1).find("MAIN MENU") != std::string::npos);

        // Insert mode shows in its pane.
        QTest::keyClick(&f.view(), Qt::Key_Insert);
        QVERIFY(waitUntil([&] { return f.paneText(3) == QString("INSERT"); }));

        f.action(Command::Disconnect)->trigger();
        QVERIFY(waitUntil([&] { return f.paneText(1) == QString("OFFLINE"); }));
        QVERIFY(f.action(Command::Connect)->isEnabled());
        QVERIFY(!f.action(Command::Disconnect)->isEnabled());
        QCOMPARE(f.windowTitle(), QString("Untitled - Lyrn W32 TN3270"));
    }

    void connectCommandAsksForTheHostOrConnectsAtOnce() {
        DemoHost host;
        const std::string section = "Version 1.0/1";
        store.writeInt(section, "color_bg", 0);
        store.writeString(section, "host_name", "127.0.0.1");
        store.writeInt(section, "port", host.port());

        // With /R1 the stored host is connected without the dialog.
        CMainFrame& direct = start("/R1");
        direct.showPlaced();
        direct.action(Command::Connect)->trigger();
        QVERIFY(waitUntil([&] { return direct.paneText(1) == "ONLINE "; }));
        frame.reset();

        // Otherwise the Connect dialog asks, and what is typed there is used.
        CMainFrame& asking = start("");
        asking.showPlaced();
        asking.terminal().settings.host_name = "unused.example";
        whenModal<gethost>([&host](gethost& dialog) {
            dialog.findChild<QLineEdit*>()->setText(QString("127.0.0.1:%1").arg(host.port()));
            dialog.accept();
        });
        asking.action(Command::Connect)->trigger();
        QVERIFY(waitUntil([&] { return asking.paneText(1) == "ONLINE "; }));
        QCOMPARE(asking.terminal().settings.host_hist, "127.0.0.1:" + std::to_string(host.port()));
    }

    void programCheckShowsUntilTheNextIdlePass() {
        CMainFrame& f = start("");
        f.showPlaced();
        f.idleUpdate();
        const uint8_t cutOffOrder[] = {0xF5, 0xC2, 0x11, 0x40};  // SBA without its address
        f.terminal().receiveRecord(cutOffOrder, sizeof cutOffOrder);
        QCOMPARE(f.terminal().statusPanes()[5], std::string("X-PROG ERROR"));
        QCOMPARE(f.terminal().statusPanes()[5], std::string("X-PROG ERROR"));  // reading keeps it

        f.idleUpdate();
        QCOMPARE(f.paneText(5), QString("X-PROG ERROR"));
        QVERIFY(!f.idlePending());
        // Its own repaint asks for no further idle pass ...
        f.repaint();
        QVERIFY(!f.idlePending());
        // ... the next input does, and that pass has nothing more to show.
        QTest::keyClick(&f.view(), Qt::Key_Shift);
        QVERIFY(f.idlePending());
        f.idleUpdate();
        QCOMPARE(f.paneText(5), QString(12, ' '));
    }

    // Hosts that reset, close in the middle of a record or while the terminal
    // answers, half-close or stall: every message box is answered with OK, and
    // after each session the window is still there, offline, and ready to
    // connect again.
    void survivesHostsThatMisbehave() {
        ChaosHost host(0);
        QVERIFY(host.port() != 0);
        const std::string section = "Version 1.0/1";
        store.writeInt(section, "color_bg", 0);
        store.writeString(section, "host_name", "127.0.0.1");
        store.writeInt(section, "port", host.port());
        CMainFrame& f = start("/R1");
        f.showPlaced();
        Session& session = f.terminal().session;
        for (int seed = 0; seed < 30; ++seed) {
            f.terminal().settings.autoreconnect = seed % 5 == 4;
            f.terminal().settings.alive = 1;
            f.action(Command::Connect)->trigger();
            waitUntil([&] { return !session.requesting(); });
            // What a user does meanwhile: typing, Enter, Clear, PA1. The host may
            // end the session at any point.
            QTest::keyClicks(&f.view(), "ab1");
            QTest::keyClick(&f.view(), Qt::Key_Return);
            waitUntil([&] { return !session.connected(); }, 200);
            f.action(Command::Clear)->trigger();
            f.action(Command::Pa1)->trigger();
            waitUntil([&] { return !session.connected(); }, 100);
            // A host that is still there is left; one that reconnected is too.
            f.terminal().settings.autoreconnect = 0;
            waitUntil([&] { return !session.requesting(); });
            // As the menu item does, by the state of now: the item's enabled
            // look may still be that of before the connection.
            if (session.connected()) {
                f.runCommand(Command::Disconnect);
            }
            QVERIFY2(waitUntil([&] {
                         return f.paneText(1) == "OFFLINE" &&
                                f.action(Command::Connect)->isEnabled();
                     }),
                     qPrintable(QString("pane %1, connected %2, requesting %3, boxes %4\n%5")
                                    .arg(f.paneText(1))
                                    .arg(session.connected())
                                    .arg(session.requesting())
                                    .arg(boxes->texts.join(" | "))
                                    .arg(host.output())));
        }
        QVERIFY(f.isVisible());
        QVERIFY(boxes->texts.contains("Connection to host has been lost"));
    }

    void closeAsksWhileConnected_data() {
        QTest::addColumn<int>("confirm");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("cancel keeps it") << 1 << int(QMessageBox::Cancel) << false;
        QTest::newRow("ok closes") << 1 << int(QMessageBox::Ok) << true;
        QTest::newRow("no confirm") << 0 << int(QMessageBox::Cancel) << true;
    }
    void closeAsksWhileConnected() {
        QFETCH(int, confirm);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        DemoHost host;
        QVERIFY(connectToDemoHost(host));
        frame->terminal().settings.confirm = confirm;
        frame->terminal().settings.color_bg = 0x222222;
        boxes->answer = QMessageBox::StandardButton(answer);
        QCOMPARE(frame->close(), closes);
        QCOMPARE(frame->isVisible(), !closes);
        const QStringList expected =
            confirm ? QStringList{"There is an active session with the IBM Host. Do you really "
                                  "want to close this program ?"}
                    : QStringList{};
        QCOMPARE(boxes->texts, expected);
        QCOMPARE(readInt("1", "color_bg"), closes ? 0x222222 : -12345);
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::MainFrameTest)
#include "main_frame_test.moc"
