// The mapping dialogs in the window: Language..., Keyboard Mapping, Keyboard
// Layout... and Ebcdic Translation... each filled as a user would, confirmed
// or dropped, and judged by the settings, the files and the tables in force.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/ebcdic_translation_dialog.h"
#include "app/key_layout_dialog.h"
#include "app/key_mapping_dialog.h"
#include "app/main_frame.h"
#include "app/mapping_files_dialog.h"
#include "mapping/key_names.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "support/when_modal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKeyHeader = "# TN3270 keyboard mapping file\n";
constexpr const char* kEbcdicHeader = "# TN3270 ebcdic mapping file\n";

// Answers every message box, recording its text.
class MessageBoxAnswerer : public QObject {
  public:
    MessageBoxAnswerer() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                // A box with one button has no default one.
                QAbstractButton* button = box->defaultButton();
                (button ? button : box->buttons().first())->click();
            }
        });
        timer_.start(10);
    }
    QStringList texts;

  private:
    QTimer timer_;
};

QPushButton* dialogButton(QDialog& dialog, QDialogButtonBox::ButtonRole role) {
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons()) {
        if (dialog.findChild<QDialogButtonBox*>()->buttonRole(button) == role) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

// Types TEXT into FIELD over what it holds, key by key, as the user would.
void retype(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// A click on ROW of LIST, or a double-click as the platform delivers one:
// press, release, double-click, release.
void clickItem(QListWidget* list, int row, bool twice) {
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        const QPointF local(at);
        const QPointF global(list->viewport()->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            {});
        QApplication::sendEvent(list->viewport(), &release);
    }
}

// Answers the dialog of type DIALOG with ANSWER once it is open; a dialog that
// a failed check left open is closed, so that the test ends.
template <typename Dialog>
void answer(std::function<void(Dialog&)> answer) {
    whenModal<Dialog>([answer](Dialog& dialog) {
        answer(dialog);
        if (dialog.isVisible()) {
            dialog.reject();
        }
    });
}

class MappingDialogsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test_support::TempDir> dir;
    fs::path previous;
    MemorySettingsStore store;
    StartupEnvironment environment;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<MessageBoxAnswerer> boxes;

    Terminal& terminal() { return frame->terminal(); }
    int binding(int pcKey) { return lookupKey(terminal().engine.keyBindings, pcKey); }
    int ascii(uint8_t ebcdic) { return terminal().engine.codePage.toAscii(ebcdic); }
    // The window, its settings naming the two files of the directory and both
    // files read.
    void startWith(const std::string& keys, const std::string& ebcdic) {
        dir->write("tnkeys.map", keys);
        dir->write("ebcdic.map", ebcdic);
        frame = std::make_unique<CMainFrame>(parseCommandLine({}), store, environment);
        Settings settings = terminal().settings;
        settings.keyname = dir->file("tnkeys.map");
        settings.ebcdic_id = dir->file("ebcdic.map");
        settings.recordcatalog = dir->path().string();
        terminal().confirmMappingFiles(settings);
        frame->show();
    }

  private slots:
    void init() {
        dir = std::make_unique<test_support::TempDir>();
        environment.dataDirectories = {dir->path().string()};
        previous = fs::current_path();
        fs::current_path(dir->path());
        store = MemorySettingsStore{};
        boxes = std::make_unique<MessageBoxAnswerer>();
    }
    void cleanup() {
        frame.reset();
        boxes.reset();
        fs::current_path(previous);
    }

    void language_data() {
        QTest::addColumn<int>("codePage");        // the list row chosen, -1 for none
        QTest::addColumn<QString>("keyFile");     // typed into its field, empty for untouched
        QTest::addColumn<QString>("records");     // typed into its field, empty for untouched
        QTest::addColumn<QString>("keysOnDisk");  // the key file rewritten before opening
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("keyname");
        QTest::addColumn<QString>("ebcdicId");
        QTest::addColumn<QString>("recordcatalog");
        QTest::addColumn<int>("f1");
        QTest::addColumn<int>("c1");
        const QString eightyFive(85, 'r');
        QTest::newRow("code page turns ebcdic.map into ebcdic.cz") << 10 << ""
                                                                   << ""
                                                                   << "" << true << "tnkeys.map"
                                                                   << "ebcdic.cz"
                                                                   << "" << 0xF1 << 0x42;
        QTest::newRow("another key file, record directory cut at 80")
            << -1 << "other.map" << eightyFive << "" << true << "other.map"
            << "ebcdic.map" << eightyFive.left(80) << 0xF3 << 0x41;
        QTest::newRow("OK with the same names reads the changed file") << -1 << ""
                                                                       << ""
                                                                       << "f1 PF5\n"
                                                                       << true << "tnkeys.map"
                                                                       << "ebcdic.map"
                                                                       << "" << 0xF5 << 0x41;
        QTest::newRow("Cancel keeps names and tables")
            << 10 << "other.map" << eightyFive << "f1 PF5\n"
            << false << "tnkeys.map"
            << "ebcdic.map"
            << "" << 0xF1 << 0x41;
    }
    void language() {
        QFETCH(int, codePage);
        QFETCH(QString, keyFile);
        QFETCH(QString, records);
        QFETCH(QString, keysOnDisk);
        QFETCH(bool, ok);
        startWith("f1 PF1\n", "c1 41\n");
        dir->write("other.map", "f1 PF3\n");
        dir->write("ebcdic.cz", "c1 42\n");
        if (!keysOnDisk.isEmpty()) {
            dir->write("tnkeys.map", keysOnDisk.toStdString());
        }
        const QString base = QString::fromStdString(dir->path().string()) + "/";
        bool opened = false;
        answer<MappingFilesDialog>([&](MappingFilesDialog& dialog) {
            opened = true;
            QCOMPARE(dialog.windowTitle(), QString("Select names of mapping files"));
            QCOMPARE(dialog.keyFile()->text(), base + "tnkeys.map");
            QCOMPARE(dialog.ebcdicFile()->text(), base + "ebcdic.map");
            QVERIFY(dialog.help()->isEnabled());
            if (codePage >= 0) {
                QCOMPARE(dialog.codePages()->item(codePage)->text(), QString("EastEurope (870)"));
                clickItem(dialog.codePages(), codePage, false);
                QCOMPARE(dialog.ebcdicFile()->text(), base + "ebcdic.cz");
            }
            if (!keyFile.isEmpty()) {
                retype(dialog.keyFile(), base + keyFile);
            }
            if (!records.isEmpty()) {
                retype(dialog.recordDirectory(), records);
            }
            dialogButton(dialog, ok ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole)
                ->click();
        });
        frame->runCommand(Command::Language);
        QVERIFY(opened);

        QFETCH(QString, keyname);
        QFETCH(QString, ebcdicId);
        QFETCH(QString, recordcatalog);
        const Settings& settings = terminal().settings;
        QCOMPARE(QString::fromStdString(settings.keyname), base + keyname);
        QCOMPARE(QString::fromStdString(settings.ebcdic_id), base + ebcdicId);
        QCOMPARE(
            QString::fromStdString(settings.recordcatalog),
            recordcatalog.isEmpty() ? QString::fromStdString(dir->path().string()) : recordcatalog);
        QFETCH(int, f1);
        QFETCH(int, c1);
        QCOMPARE(binding(pc_key::kF1), f1);
        QCOMPARE(ascii(0xC1), c1);
        QVERIFY(boxes->texts.isEmpty());
    }

    // Before any connection the window reads the files once; opening it again
    // shows the same lines, not the file twice.
    void keyboardMappingListsTheBindingsInForce() {
        dir->write("tnkeys.map", "f1 PF1\nF1 CLEAR\nPLUS -\n");
        dir->write("ebcdic.map", "c1 41\n");
        frame = std::make_unique<CMainFrame>(parseCommandLine({}), store, environment);
        Settings settings = terminal().settings;
        settings.keyname = dir->file("tnkeys.map");
        settings.ebcdic_id = dir->file("ebcdic.map");
        // Named without reading them, as the stored settings are at start-up.
        terminal().settings = settings;
        frame->show();
        const QStringList expected = {QString(" %1 PF1").arg("f1", -20),
                                      QString(" %1 CLEAR").arg("shift f1", -20),
                                      QString(" %1 -").arg("PLUS", -20)};
        for (int opening = 0; opening < 2; ++opening) {
            QStringList shown;
            answer<KeyMappingDialog>([&](KeyMappingDialog& dialog) {
                QCOMPARE(dialog.windowTitle(), QString("Keyboard Mapping"));
                QVERIFY(dialog.headings()->text().contains("Assigned PC Key"));
                QVERIFY(dialog.headings()->text().contains("IBM Host Function"));
                for (int row = 0; row < dialog.lines()->count(); ++row) {
                    shown << dialog.lines()->item(row)->text();
                }
                QCOMPARE(dialog.lines()->currentRow(), 0);
                dialogButton(dialog, QDialogButtonBox::RejectRole)->click();
            });
            frame->runCommand(Command::KeyboardMapping);
            QCOMPARE(shown, expected);
        }
        QCOMPARE(ascii(0xC1), 0x41);
    }

    void keyboardLayout_data() {
        QTest::addColumn<bool>("twice");  // a double-click on PF3 rather than a single click
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("f1");
        QTest::addColumn<int>("nocheck");
        const QString old = "# my keys\nf1 PF1\nF1 -\nPLUS PF2\n";
        QTest::newRow("double-click binds, Save writes it and the dash")
            << true << true << QString(kKeyHeader) + "f1 PF3\nF1 -\nPLUS PF2\n"
            << 0xF3 << 1;
        QTest::newRow("a single click only moves the selection")
            << false << true << QString(kKeyHeader) + "f1 PF1\nF1 -\nPLUS PF2\n"
            << 0xF1 << 1;
        QTest::newRow("Abort keeps file, bindings and options")
            << true << false << old << 0xF1 << 0;
    }
    void keyboardLayout() {
        QFETCH(bool, twice);
        QFETCH(bool, save);
        startWith("# my keys\nf1 PF1\nF1 -\nPLUS PF2\n", "c1 41\n");
        bool opened = false;
        answer<KeyLayoutDialog>([&](KeyLayoutDialog& dialog) {
            opened = true;
            QCOMPARE(dialog.keys()->count(), 3);
            QCOMPARE(dialog.keys()->item(1)->text(), QString("shift f1"));
            QCOMPARE(dialog.currentFunction()->text(), QString("PF1"));
            clickItem(dialog.keys(), 1, false);
            QCOMPARE(dialog.currentFunction()->text(), QString("unused"));
            clickItem(dialog.keys(), 0, false);
            QCOMPARE(dialog.functions()->item(2)->text(), QString("PF3"));
            clickItem(dialog.functions(), 2, twice);
            QCOMPARE(dialog.currentFunction()->text(), QString(twice ? "PF3" : "PF1"));
            QVERIFY(!dialog.noCheck()->isChecked());
            dialog.noCheck()->click();
            (save ? dialog.save() : dialog.abort())->click();
        });
        frame->runCommand(Command::KeyboardLayout);
        QVERIFY(opened);
        QFETCH(QString, file);
        QFETCH(int, f1);
        QFETCH(int, nocheck);
        QCOMPARE(QString::fromStdString(test_support::TempDir::read(dir->file("tnkeys.map"))),
                 file);
        QCOMPARE(binding(pc_key::kF1), f1);
        QCOMPARE(binding(pc_key::kShiftF1), int(kKeyNoFunction));
        QCOMPARE(terminal().settings.nocheck, nocheck);
        QCOMPARE(terminal().engine.keyBindings.listing().size(), std::size_t(3));
        QVERIFY(boxes->texts.isEmpty());
    }

    void ebcdicTranslation_data() {
        QTest::addColumn<QString>("edit");  // "assign", "insert", "delete"
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("x4a");  // the table's ASCII for EBCDIC 4A afterwards
        const QString old = "# national\nc1 41\n4A 5B\nc1 42\n";
        const QString header = kEbcdicHeader;
        QTest::newRow("double-click assigns, Save writes lower-case pairs in order")
            << "assign" << true << header + "c1 41\n4a 24\nc1 42\n"
            << 0x24;
        QTest::newRow("Insert refuses zz, takes 5F at the caret")
            << "insert" << true << header + "c1 41\n5f 00\n4a 5b\nc1 42\n"
            << 0x5B;
        QTest::newRow("Delete removes the pair at the caret")
            << "delete" << true << header + "c1 41\nc1 42\n"
            << 0x5B;
        QTest::newRow("Abort keeps the file") << "assign" << false << old << 0x5B;
    }
    void ebcdicTranslation() {
        QFETCH(QString, edit);
        QFETCH(bool, save);
        startWith("f1 PF1\n", "# national\nc1 41\n4A 5B\nc1 42\n");
        bool opened = false;
        answer<EbcdicTranslationDialog>([&](EbcdicTranslationDialog& dialog) {
            opened = true;
            QListWidget* values = dialog.ebcdicValues();
            QCOMPARE(values->count(), 3);
            QCOMPARE(values->item(1)->text(), QString("0x4a"));
            QCOMPARE(dialog.currentMapping()->text(), QString("0x41  [A]"));
            clickItem(values, 1, false);
            QCOMPARE(dialog.currentMapping()->text(), QString("0x5b  [[]"));
            if (edit == "assign") {
                clickItem(dialog.asciiValues(), 0x24, true);
                QCOMPARE(dialog.currentMapping()->text(), QString("0x24  [$]"));
            } else if (edit == "insert") {
                answer<InsertEbcdicDialog>([&](InsertEbcdicDialog& insert) {
                    QCOMPARE(insert.windowTitle(), QString("Insert EBCDIC value"));
                    QTest::keyClicks(insert.value(), "zzz");
                    QCOMPARE(insert.value()->text(), QString("zz"));
                    insert.add()->click();
                    QCOMPARE(boxes->texts,
                             QStringList{"Not a legal value. Enter a value between 00 and ff."});
                    QVERIFY(insert.isVisible());
                    retype(insert.value(), "5F");
                    insert.add()->click();
                });
                QTest::keyClick(values, Qt::Key_Insert);
                QCOMPARE(values->item(1)->text(), QString("0x5f"));
                QCOMPARE(values->currentRow(), 1);
            } else {
                QTest::keyClick(values, Qt::Key_Delete);
                QCOMPARE(values->count(), 2);
                QCOMPARE(dialog.currentMapping()->text(), QString("0x42  [B]"));
            }
            (save ? dialog.save() : dialog.abort())->click();
        });
        frame->runCommand(Command::EbcdicTranslation);
        QVERIFY(opened);
        QFETCH(QString, file);
        QCOMPARE(QString::fromStdString(test_support::TempDir::read(dir->file("ebcdic.map"))),
                 file);
        // What the running terminal now holds is what the file says.
        CodePageTable fresh;
        test_support::RecordingUi quiet;
        loadEbcdicFile(fresh, dir->file("ebcdic.map"), quiet);
        QCOMPARE(terminal().engine.codePage.ebcdicToAscii[0xC1], fresh.ebcdicToAscii[0xC1]);
        // A pair the file no longer names keeps its value: loading only adds.
        QFETCH(int, x4a);
        QCOMPARE(ascii(0x4A), x4a);
    }

    // An editor whose file cannot be opened says so and opens nothing.
    void editors_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("keyboard layout")
            << int(Command::KeyboardLayout)
            << "Cannot open the keyboard layout file. Check menu - settings - language.";
        QTest::newRow("ebcdic translation")
            << int(Command::EbcdicTranslation)
            << "Cannot open the Ebcdic translation file. Check menu - settings - language.";
    }
    void editors() {
        QFETCH(int, command);
        QFETCH(QString, message);
        startWith("f1 PF1\n", "c1 41\n");
        fs::remove(dir->file("tnkeys.map"));
        fs::remove(dir->file("ebcdic.map"));
        frame->runCommand(Command(command));
        QCOMPARE(boxes->texts, QStringList{message});
        QVERIFY(!QApplication::activeModalWidget());
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::MappingDialogsTest)
#include "mapping_dialogs_test.moc"
