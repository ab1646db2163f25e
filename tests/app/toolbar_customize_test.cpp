// Toolbar customisation: the dialog's lists in position order with their texts
// and pictures, adding, removing, moving and resetting in it, and the window's
// toolbar, which follows every change at once, keeps the arrangement over a
// restart and drops its separators there.
#include <QDeadlineTimer>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/main_frame.h"
#include "app/toolbar_customize_dialog.h"
#include "app/toolbar_icons.h"
#include "config/command_table.h"
#include "platform/silent_ui.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/when_modal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr int kConnect = int(Command::ConnectButton);
constexpr int kDisconnect = int(Command::DisconnectButton);
constexpr int kCut = int(Command::CutButton);
constexpr int kCopy = int(Command::CopyButton);
constexpr int kPaste = int(Command::PasteButton);
constexpr int kPrint = int(Command::PrintScreen);
constexpr int kAbout = int(Command::About);
constexpr int kPa1 = int(Command::Pa1);
constexpr int kPa2 = int(Command::Pa2);
constexpr int kPa3 = int(Command::Pa3);
constexpr int kDup = int(Command::Dup);
constexpr int kClear = int(Command::Clear);
constexpr int kEraseInput = int(Command::EraseInput);
constexpr int kEraseField = int(Command::EraseField);
constexpr int kFont = int(Command::Font);
constexpr int kCustomize = int(Command::CustomizeToolbar);

const std::vector<int> kDefaultToolbar = {kConnect, kDisconnect, kCut,        kCopy,      kPaste,
                                          kPrint,   kAbout,      kPa1,        kPa2,       kPa3,
                                          kDup,     kClear,      kEraseInput, kEraseField};
const QStringList kDefaultLabels = {
    "Connect", "Disconnect", "Cut", "Copy", "Paste", "Print Screen...", "About Lyrn tn3270",
    "PA1",     "PA2",        "PA3", "Dup",  "Clear", "Erase Input",     "Erase Field"};

// The factory list of buttons to add; the mail button's position is behind
// the macros'.
QStringList factoryAvailable() {
    QStringList labels = {"Separator"};
    for (int n = 0; n <= 9; ++n) {
        labels << QString("ALT %1").arg(n);
    }
    return labels << "Send as mail"
                  << "Font..."
                  << "Help Topics"
                  << "Toolbar..."
                  << "Cursor..."
                  << "Termtype..."
                  << "Keyboard Mapping"
                  << "Language..."
                  << "Reset Configuration...";
}

std::vector<int> commandsOf(const std::vector<ToolbarButton>& buttons) {
    std::vector<int> commands;
    for (const ToolbarButton& button : buttons) {
        commands.push_back(button.command);
    }
    return commands;
}

// The toolbar's commands as shown, 0 for a separator.
std::vector<int> commandsOn(QToolBar* toolbar) {
    std::vector<int> commands;
    for (QAction* action : toolbar->actions()) {
        commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
    }
    return commands;
}

std::vector<int> withoutSeparators(std::vector<int> commands) {
    std::erase(commands, 0);
    return commands;
}

QStringList rows(const QListWidget* list) {
    QStringList labels;
    for (int row = 0; row < list->count(); ++row) {
        labels << list->item(row)->text();
    }
    return labels;
}

// The parts of an open dialog.
struct Parts {
    explicit Parts(ToolbarCustomizeDialog& dialog)
        : available(dialog.findChild<QListWidget*>("available")),
          current(dialog.findChild<QListWidget*>("current")),
          add(dialog.findChild<QPushButton*>("add")),
          remove(dialog.findChild<QPushButton*>("remove")),
          up(dialog.findChild<QPushButton*>("moveUp")),
          down(dialog.findChild<QPushButton*>("moveDown")),
          reset(dialog.findChild<QPushButton*>("reset")),
          close(dialog.findChild<QPushButton*>("close")) {}

    // Chooses the entry LABEL of LIST.
    static void choose(QListWidget* list, const QString& label) {
        list->setCurrentRow(int(rows(list).indexOf(label)));
    }

    QListWidget* available;
    QListWidget* current;
    QPushButton* add;
    QPushButton* remove;
    QPushButton* up;
    QPushButton* down;
    QPushButton* reset;
    QPushButton* close;
};

class ToolbarCustomizeTest : public QObject {
    Q_OBJECT

  private:
    const std::string section = "Version 1.0/1";
    std::unique_ptr<test_support::TempDir> work;
    fs::path previous;
    MemorySettingsStore store;
    std::unique_ptr<CMainFrame> frame;

    // The window, as the program makes it at a later start.
    CMainFrame& start() {
        frame.reset();
        frame = std::make_unique<CMainFrame>(parseCommandLine({}), store, StartupEnvironment{});
        frame->showPlaced();
        return *frame;
    }
    // Opens the dialog from the Settings menu; STEPS works in it, then it closes.
    void customize(const std::function<void(Parts&)>& steps) {
        bool closed = false;
        whenModal<ToolbarCustomizeDialog>([&](ToolbarCustomizeDialog& dialog) {
            Parts parts(dialog);
            steps(parts);
            parts.close->click();
            closed = true;
        });
        frame->action(Command::CustomizeToolbar)->trigger();
        QVERIFY(waitUntil([&] { return closed; }));
    }

  private slots:
    void init() {
        work = std::make_unique<test_support::TempDir>();
        previous = fs::current_path();
        fs::current_path(work->path());
        store = MemorySettingsStore{};
        // Not a first start: nothing to import, no supplied files looked for.
        store.writeInt(section, "color_bg", 0);
    }
    void cleanup() {
        frame.reset();
        fs::current_path(previous);
    }

    // ---- the dialog

    void factoryListsWithTheirPictures() {
        ToolbarSlots model;
        ToolbarCustomizeDialog dialog(model, kDefaultToolbar);
        Parts parts(dialog);
        QCOMPARE(rows(parts.current), kDefaultLabels);
        QCOMPARE(rows(parts.available), factoryAvailable());
        for (QListWidget* list : {parts.available, parts.current}) {
            for (int row = 0; row < list->count(); ++row) {
                const int command = list->item(row)->data(Qt::UserRole).toInt();
                if (command != 0) {
                    QCOMPARE(list->item(row)->icon().pixmap(16, 16).toImage(),
                             toolbarIcon(model.slotForCommand(command)).pixmap(16, 16).toImage());
                }
            }
        }
    }

    // The buttons to add are listed by their stored positions, not their slots.
    void availableButtonsComeInPositionOrder() {
        // Missing keys keep their factory values.
        MemorySettingsStore stored;
        stored.writeInt("s", "newtoolbarpos_25", 33);  // Font
        stored.writeInt("s", "newtoolbarpos_33", 25);  // Reset Configuration
        SilentUi ui;
        ToolbarSlots model;
        model.load(stored, "s", ui);
        ToolbarCustomizeDialog dialog(model, kDefaultToolbar);

        QStringList expected = factoryAvailable();
        expected.swapItemsAt(expected.indexOf("Font..."),
                             expected.indexOf("Reset Configuration..."));
        QCOMPARE(rows(Parts(dialog).available), expected);
    }

    // The list has room for 79 bytes of text and its terminator.
    void buttonTextIsListedWhenItFits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("listed");
        QTest::newRow("short") << "Logon"
                               << "Logon";
        QTest::newRow("78 bytes") << QString(78, 'x') << QString(78, 'x');
        QTest::newRow("79 bytes") << QString(79, 'x') << "ALT 0";
        QTest::newRow("cut to 79") << QString(120, 'x') << "ALT 0";
    }
    void buttonTextIsListedWhenItFits() {
        QFETCH(QString, text);
        QFETCH(QString, listed);
        ToolbarSlots model;
        model.setMacroButton(0, text.toStdString());
        ToolbarCustomizeDialog dialog(model, commandsOf(model.buttons()));
        QCOMPARE(rows(Parts(dialog).current).last(), listed);
    }

    // Each change goes into the arrangement and is announced once, and the
    // entries chosen follow it.
    void addRemoveAndMove() {
        ToolbarSlots model;
        model.arrange({kConnect, kDisconnect, kCut});
        ToolbarCustomizeDialog dialog(model, {kConnect, kDisconnect, kCut});
        std::vector<std::vector<int>> announced;
        connect(&dialog, &ToolbarCustomizeDialog::toolbarChanged,
                [&](const std::vector<int>& commands) { announced.push_back(commands); });
        Parts p(dialog);
        for (QPushButton* button : {p.add, p.remove, p.up, p.down}) {
            QVERIFY(!button->isEnabled());  // nothing chosen
        }

        // With no toolbar entry chosen, a button is added at the end.
        Parts::choose(p.available, "Font...");
        p.add->click();
        QCOMPARE(dialog.toolbar(), (std::vector<int>{kConnect, kDisconnect, kCut, kFont}));
        QVERIFY(!rows(p.available).contains("Font..."));
        QCOMPARE(p.current->currentRow(), -1);

        // Otherwise before the chosen entry, which stays chosen; a separator
        // stays available.
        p.current->setCurrentRow(1);
        Parts::choose(p.available, "Separator");
        p.add->click();
        p.add->click();
        QCOMPARE(dialog.toolbar(), (std::vector<int>{kConnect, 0, 0, kDisconnect, kCut, kFont}));
        QCOMPARE(p.current->currentItem()->text(), QString("Disconnect"));
        QCOMPARE(p.available->currentItem()->text(), QString("Separator"));

        // A removed button goes back to its place in the other list.
        p.remove->click();
        QCOMPARE(dialog.toolbar(), (std::vector<int>{kConnect, 0, 0, kCut, kFont}));
        QCOMPARE(rows(p.available).mid(0, 3), (QStringList{"Separator", "Disconnect", "Copy"}));
        QCOMPARE(p.current->currentItem()->text(), QString("Cut"));

        p.up->click();
        QCOMPARE(dialog.toolbar(), (std::vector<int>{kConnect, 0, kCut, 0, kFont}));
        p.down->click();
        p.down->click();
        QCOMPARE(dialog.toolbar(), (std::vector<int>{kConnect, 0, 0, kFont, kCut}));
        QVERIFY(!p.down->isEnabled());
        QVERIFY(p.up->isEnabled());
        p.current->setCurrentRow(0);
        QVERIFY(!p.up->isEnabled());

        QCOMPARE(announced.size(), std::size_t(7));
        QCOMPARE(announced.back(), dialog.toolbar());
        QCOMPARE(commandsOf(model.buttons()), (std::vector<int>{kConnect, kFont, kCut}));
    }

    void doubleClickAddsAndRemoves() {
        ToolbarSlots model;
        ToolbarCustomizeDialog dialog(model, kDefaultToolbar);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Parts p(dialog);
        auto doubleClick = [](QListWidget* list, const QString& label) {
            QListWidgetItem* item = list->item(int(rows(list).indexOf(label)));
            list->scrollToItem(item);
            const QPoint at = list->visualItemRect(item).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        };
        doubleClick(p.available, "Font...");
        QCOMPARE(dialog.toolbar().back(), kFont);
        doubleClick(p.current, "Connect");
        QCOMPARE(dialog.toolbar().front(), kDisconnect);
        QCOMPARE(int(dialog.toolbar().size()), 14);
    }

    void resetGivesTheFactoryListsAndKeepsTexts() {
        ToolbarSlots model;
        model.setMacroButton(2, "Go");
        model.arrange({kFont, 0, kPa1});
        ToolbarCustomizeDialog dialog(model, {kFont, 0, kPa1});
        std::vector<int> announced;
        connect(&dialog, &ToolbarCustomizeDialog::toolbarChanged,
                [&](const std::vector<int>& commands) { announced = commands; });
        Parts p(dialog);
        p.reset->click();

        QCOMPARE(dialog.toolbar(), kDefaultToolbar);
        QCOMPARE(announced, kDefaultToolbar);
        QCOMPARE(commandsOf(model.buttons()), kDefaultToolbar);
        QCOMPARE(rows(p.current), kDefaultLabels);
        QStringList available = factoryAvailable();
        available[3] = "Go";  // ALT 2
        QCOMPARE(rows(p.available), available);
    }

    // ---- the window's toolbar

    // The menu item opens the dialog, and so does the toolbar's button, which
    // can be taken off the toolbar and deleted while the dialog is open.
    void menuItemAndButtonOpenTheDialog() {
        CMainFrame& f = start();
        QVERIFY(f.action(Command::CustomizeToolbar)->isEnabled());
        customize([](Parts& p) {
            Parts::choose(p.available, "Toolbar...");
            p.add->click();
        });
        QCOMPARE(commandsOn(f.toolbar()).back(), kCustomize);

        QPointer<QWidget> button = f.toolbar()->widgetForAction(f.toolbar()->actions().back());
        bool gone = false;
        bool closed = false;
        whenModal<ToolbarCustomizeDialog>([&](ToolbarCustomizeDialog& dialog) {
            Parts p(dialog);
            Parts::choose(p.current, "Toolbar...");
            p.remove->click();
            // The dialog closes once the old button has been deleted (or never
            // would be).
            auto* poll = new QTimer(&dialog);
            connect(poll, &QTimer::timeout,
                    [&, poll, close = p.close, deadline = QDeadlineTimer(10000)] {
                        if (!button || deadline.hasExpired()) {
                            gone = !button;
                            poll->stop();
                            close->click();
                            closed = true;
                        }
                    });
            poll->start(10);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return closed; }));
        QVERIFY(gone);
        QCOMPARE(commandsOn(f.toolbar()), kDefaultToolbar);
    }

    // Every change shows on the toolbar at once; the arrangement is kept over
    // a restart, where the buttons close up over the separators.
    void toolbarFollowsTheDialogAndKeepsItsArrangement() {
        CMainFrame& f = start();
        std::vector<std::vector<int>> shown;
        customize([&](Parts& p) {
            Parts::choose(p.current, "Cut");
            p.remove->click();
            shown.push_back(commandsOn(f.toolbar()));
            p.current->setCurrentRow(-1);
            Parts::choose(p.available, "Font...");
            p.add->click();
            shown.push_back(commandsOn(f.toolbar()));
            Parts::choose(p.current, "Copy");
            Parts::choose(p.available, "Separator");
            p.add->click();
            shown.push_back(commandsOn(f.toolbar()));
            Parts::choose(p.current, "Connect");
            p.down->click();
            shown.push_back(commandsOn(f.toolbar()));
        });
        const std::vector<int> arranged = {kDisconnect, kConnect, 0,           kCopy,       kPaste,
                                           kPrint,      kAbout,   kPa1,        kPa2,        kPa3,
                                           kDup,        kClear,   kEraseInput, kEraseField, kFont};
        std::vector<int> withoutCut = kDefaultToolbar;
        std::erase(withoutCut, kCut);
        std::vector<int> withFont = withoutCut;
        withFont.push_back(kFont);
        std::vector<int> withSeparator = withFont;
        withSeparator.insert(withSeparator.begin() + 2, 0);
        QCOMPARE(shown,
                 (std::vector<std::vector<int>>{withoutCut, withFont, withSeparator, arranged}));
        QVERIFY(f.toolbar()->actions()[2]->isSeparator());

        // A rebuild, as after a new macro title, keeps the arrangement.
        f.rebuildToolbar();
        QCOMPARE(commandsOn(f.toolbar()), withoutSeparators(arranged));

        f.saveConfiguration();
        QCOMPARE(commandsOn(start().toolbar()), withoutSeparators(arranged));
    }

    void resetRestoresTheDefaultToolbar() {
        start();
        customize([](Parts& p) {
            p.current->setCurrentRow(0);
            while (p.current->count() > 1) {
                p.remove->click();
            }
            Parts::choose(p.available, "Font...");
            p.add->click();
        });
        frame->saveConfiguration();
        CMainFrame& f = start();
        QCOMPARE(commandsOn(f.toolbar()), (std::vector<int>{kFont, kEraseField}));

        QStringList listed;
        customize([&](Parts& p) {
            p.reset->click();
            listed = rows(p.current);
        });
        QCOMPARE(listed, kDefaultLabels);
        QCOMPARE(commandsOn(f.toolbar()), kDefaultToolbar);
        f.saveConfiguration();
        QCOMPARE(commandsOn(start().toolbar()), kDefaultToolbar);
    }

    // A button with a text shows it beside its icon, no wider than 180 pixels;
    // a rebuild brings the buttons back with their enable states.
    void buttonTextsAndWidths() {
        store.writeInt(section, "newtoolbarused_15", 1);
        store.writeString(section, "newtoolbartext_15", std::string(79, 'x'));
        CMainFrame& f = start();
        f.rebuildToolbar();
        QList<QAction*> actions = f.toolbar()->actions();
        QCOMPARE(actions.size(), 15);
        QCOMPARE(actions.last()->text(), QString(79, 'x'));
        QVERIFY(f.toolbar()->widgetForAction(actions.last())->sizeHint().width() > 180);
        for (QAction* action : actions) {
            auto* button = qobject_cast<QToolButton*>(f.toolbar()->widgetForAction(action));
            QCOMPARE(button->maximumWidth(), 180);
            QCOMPARE(button->toolButtonStyle(), action == actions.last()
                                                    ? Qt::ToolButtonTextBesideIcon
                                                    : Qt::ToolButtonIconOnly);
        }
        QVERIFY(!actions[2]->isEnabled());  // Cut: no selection
        QVERIFY(actions[7]->isEnabled());   // PA1
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::ToolbarCustomizeTest)
#include "toolbar_customize_test.moc"
