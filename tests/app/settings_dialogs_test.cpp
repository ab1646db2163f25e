// The settings dialogs of the Settings menu: each opens on the settings in
// force, writes back only on OK, and the window follows the change (a new
// font fitted, the screen repainted, the log started afresh).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/font_choice.h"
#include "app/font_dialog.h"
#include "app/main_frame.h"
#include "app/simple_settings_dialogs.h"
#include "support/program_files.h"
#include "support/when_modal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

class SettingsDialogsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ProgramFiles> files;
    MemorySettingsStore store;

    std::unique_ptr<CMainFrame> frame() {
        auto made = std::make_unique<CMainFrame>(parseCommandLine({}), store, files->environment);
        made->showPlaced();
        return made;
    }

  private slots:
    void init() {
        files = std::make_unique<ProgramFiles>();
        store = MemorySettingsStore{};
    }
    void cleanup() { files.reset(); }

    void fontDialogStoresFaceScriptAndTheWeightOfExactlyBold() {
        Settings settings;
        FontDialog dialog(settings);
        QCOMPARE(dialog.windowTitle(), QString("Font "));
        for (int i = 0; i < dialog.faces()->count(); ++i) {
            QVERIFY(QFontDatabase::isFixedPitch(dialog.faces()->itemText(i)));
        }
        const QString face = "Liberation Mono";
        QVERIFY2(dialog.faces()->findText(face) >= 0, "fonts-liberation is installed");
        dialog.faces()->setCurrentIndex(dialog.faces()->findText(face));
        dialog.styles()->setCurrentIndex(dialog.styles()->findText("Bold Italic"));
        dialog.scripts()->setCurrentIndex(dialog.scripts()->findText("Greek"));
        dialog.store(settings);
        QCOMPARE(settings.font_name, face.toStdString());
        QCOMPARE(settings.font_weight, 700);
        QCOMPARE(settings.font_italic, 1);
        QCOMPARE(settings.font_charset, 161);
        // Any weight but exactly bold is stored as normal.
        for (const QString& family : QFontDatabase::families()) {
            for (const QString& style : QFontDatabase::styles(family)) {
                const int weight = QFontDatabase::weight(family, style);
                QCOMPARE(storedWeight(family, style), weight == 700 ? 700 : 400);
            }
        }
    }

    void smallDialogsStoreTheirFieldsAndKeepWhatDoesNotParse() {
        Settings settings;
        settings.blink = 1;
        CursorDialog cursor(settings);
        QVERIFY(cursor.blink()->isChecked());
        cursor.shapes()->setCurrentRow(2);
        cursor.crosshair()->setChecked(true);
        cursor.mouse()->setChecked(true);
        cursor.store(settings);
        QCOMPARE(settings.cursortype, 2);
        QCOMPARE(settings.crosshair, 1);
        QCOMPARE(settings.blink, 0);  // the crosshair does not blink
        QCOMPARE(settings.mouse_cursor, 1);

        TermtypeDialog termtype(settings);
        QCOMPARE(termtype.types()->currentItem()->text(), QString("IBM-3278-3-E"));
        termtype.types()->setCurrentRow(0);
        termtype.store(settings);
        QCOMPARE(settings.alternate, 24);

        ProxyDialog proxy(settings);
        QCOMPARE(proxy.host()->maxLength(), 40);
        proxy.host()->setText("socks.example.org");
        proxy.port()->setText("not a port");
        proxy.enable()->setChecked(true);
        proxy.socks()->setChecked(false);
        proxy.store(settings);
        QCOMPARE(settings.proxy_host, std::string("socks.example.org"));
        QCOMPARE(settings.proxy_port, 1080);
        QCOMPARE(settings.proxy_enable, 1);
        QCOMPARE(settings.proxy_socks_enable, 0);
        proxy.port()->setText("3128");
        proxy.store(settings);
        QCOMPARE(settings.proxy_port, 3128);

        AutoLoginDialog login(settings);
        QCOMPARE(login.password()->echoMode(), QLineEdit::Password);
        login.user()->setText(QString(50, 'u'));
        QCOMPARE(login.user()->text().size(), 40);
        login.password()->setText("secret");
        login.enable()->setChecked(true);
        login.store(settings);
        QCOMPARE(settings.user, std::string(40, 'u'));
        QCOMPARE(settings.password, std::string("secret"));
        QCOMPARE(settings.autologin, 1);
    }

    void colourChooserStoresBgrAndRepaints() {
        auto f = frame();
        whenModal<QColorDialog>([](QColorDialog& dialog) {
            QCOMPARE(dialog.currentColor(), QColor(0, 0, 0));
            dialog.setCurrentColor(QColor(0x11, 0x22, 0x33));
            dialog.accept();
        });
        f->action(Command::BackgroundColor)->trigger();
        QCOMPARE(f->terminal().settings.color_bg, 0x332211);

        whenModal<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
        f->action(Command::RedColor)->trigger();
        QCOMPARE(f->terminal().settings.color_red, 0x0000FF);
    }

    void okRewritesTheSettingsAndCancelChangesNothing() {
        auto f = frame();
        const Settings before = f->terminal().settings;
        whenModal<ProxyDialog>([](ProxyDialog& dialog) {
            dialog.host()->setText("ignored.example.org");
            dialog.reject();
        });
        f->action(Command::ProxyConfiguration)->trigger();
        QCOMPARE(f->terminal().settings.proxy_host, before.proxy_host);

        whenModal<TermtypeDialog>([](TermtypeDialog& dialog) {
            dialog.types()->setCurrentRow(0);
            dialog.accept();
        });
        f->action(Command::Termtype)->trigger();
        QCOMPARE(f->terminal().settings.alternate, 24);
        QVERIFY(f->close());
        QCOMPARE(store.readInt("Version 1.0/1", "alternate", -1), 24);
    }

    void logDialogStartsTheLogAfreshOnOk() {
        auto f = frame();
        const fs::path log = files->work.path() / "traffic.txt";
        std::ofstream(log) << "an older log";
        for (int run = 0; run < 2; ++run) {
            whenModal<LogDialog>([&log](LogDialog& dialog) {
                dialog.file()->setText(QString::fromStdString(log.string()));
                dialog.enable()->setChecked(true);
                dialog.negotiation()->setChecked(true);
                dialog.accept();
            });
            f->action(Command::LogTraffic)->trigger();
            QVERIFY(f->terminal().log.isOpen());
            // Even the second OK, which changes nothing, truncates the file.
            QCOMPARE(fs::file_size(log), uintmax_t(0));
            std::ofstream(log, std::ios::app) << "written meanwhile";
            f->terminal().log.close();
            f->terminal().log.open(log.string());
        }
        QCOMPARE(f->terminal().settings.show_negotiation, 1);
    }

    void fontDialogRefitsTheScreenAtOnce() {
        auto f = frame();
        whenModal<FontDialog>([](FontDialog& dialog) {
            dialog.styles()->setCurrentIndex(dialog.styles()->findText("Bold"));
            dialog.accept();
        });
        f->action(Command::Font)->trigger();
        QCOMPARE(f->terminal().settings.font_weight, 700);
        QVERIFY(f->view().painter().font());
        QCOMPARE(f->view().painter().font()->weight(), QFont::Bold);
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::SettingsDialogsTest)
#include "settings_dialogs_test.moc"
