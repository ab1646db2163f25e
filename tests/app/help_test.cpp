// Help in the window: Help Topics, a dialog's Help button and the Vista
// Information dialog. The desktop's handler of file:// addresses is replaced
// by one that records what it is asked to open.
#include "app/help.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "app/macro_title_dialog.h"
#include "app/main_frame.h"
#include "app/margins_dialog.h"
#include "app/simple_settings_dialogs.h"
#include "app/tls_settings_dialog.h"
#include "app/vista_dialog.h"
#include "config/help_topics.h"
#include "support/program_files.h"
#include "support/when_modal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

class UrlRecorder : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened << url; }
};

QUrl sourceTopic(const char* page, int context) {
    QUrl url = QUrl::fromLocalFile(QStringLiteral(KESTREL_SOURCE_DATA_DIR "/help/") + page);
    url.setFragment(QString::number(context));
    return url;
}

void clickHelp(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ProgramFiles> files;
    MemorySettingsStore store;
    std::unique_ptr<CMainFrame> frame;
    UrlRecorder recorder;

    CMainFrame& start() {
        frame = std::make_unique<CMainFrame>(parseCommandLine({}), store, files->environment);
        return *frame;
    }

  private slots:
    void initTestCase() { QDesktopServices::setUrlHandler("file", &recorder, "open"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }

    void init() {
        // The help pages are then found in the installed data directories,
        // here the source's.
        files = std::make_unique<ProgramFiles>();
        store = MemorySettingsStore{};
        recorder.opened.clear();
    }
    void cleanup() {
        frame.reset();
        files.reset();
    }

    void helpTopicsOpensTheContents() {
        CMainFrame& f = start();
        QVERIFY(f.action(Command::HelpTopics)->isEnabled());
        f.action(Command::HelpTopics)->trigger();
        QCOMPARE(recorder.opened,
                 QList<QUrl>{sourceTopic("index.html", helpContext(Command::HelpTopics))});
    }

    void helpInTheDataDirectoryComesFirst() {
        fs::create_directory(files->data.path() / "help");
        files->data.write("help/index.html", "<h1 id=\"98355\">");
        files->data.write("help/macros.html", "<h2 id=\"98428\">");
        // The configuration's data directory is the one holding tnkeys.map.
        store.writeString("Version 1.0/1", "keyname", files->data.file("tnkeys.map"));
        start();
        MacroTitleDialog dialog("payroll");
        clickHelp(dialog);
        QUrl expected =
            QUrl::fromLocalFile(QString::fromStdString(files->data.file("help/macros.html")));
        expected.setFragment(QStringLiteral("98428"));
        QCOMPARE(recorder.opened, QList<QUrl>{expected});
    }

    void dialogHelpButtonsOpenTheirTopic() {
        start();
        MacroTitleDialog macroTitle("payroll");
        clickHelp(macroTitle);
        Settings settings;
        VistaDialog vista(settings);
        clickHelp(vista);
        ProxyDialog proxy(settings);
        clickHelp(proxy);
        MarginsDialog margins(settings);
        clickHelp(margins);
        TlsSettingsDialog tls(TlsSettingsValues::fromSettings(settings));
        clickHelp(tls);
        QCOMPARE(recorder.opened,
                 (QList<QUrl>{sourceTopic("macros.html", kHelpContextBase + 32892),
                              sourceTopic("help.html", helpContext(Command::AboutVista)),
                              sourceTopic("settings.html", 98319),
                              sourceTopic("settings.html", kHelpContextBase + 188),
                              sourceTopic("file.html", kHelpContextBase + 32970)}));
    }

    void vistaDialogStoresOnOkOnly_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("expected");
        QTest::newRow("off by OK") << 1 << true << true << 0;
        QTest::newRow("on by OK") << 0 << true << true << 1;
        QTest::newRow("unchanged by OK") << 1 << false << true << 1;
        QTest::newRow("off, then Cancel") << 1 << true << false << 1;
        QTest::newRow("on, then Cancel") << 0 << true << false << 0;
    }
    void vistaDialogStoresOnOkOnly() {
        QFETCH(int, stored);
        QFETCH(bool, toggle);
        QFETCH(bool, ok);
        QFETCH(int, expected);
        store.writeInt("Version 1.0/1", "vista", stored);
        CMainFrame& f = start();
        QCOMPARE(f.terminal().settings.vista, stored);
        bool shownAsStored = false;
        whenModal<VistaDialog>([&](VistaDialog& dialog) {
            shownAsStored = dialog.showAtStart()->isChecked() == (stored != 0);
            if (toggle) {
                dialog.showAtStart()->click();
            }
            ok ? dialog.accept() : dialog.reject();
        });
        f.action(Command::AboutVista)->trigger();
        QVERIFY(shownAsStored);
        QCOMPARE(f.terminal().settings.vista, expected);
        f.saveConfiguration();
        QCOMPARE(store.readInt("Version 1.0/1", "vista", -1), expected);
    }
};

}  // namespace kestrel

QTEST_MAIN(kestrel::HelpTest)
#include "help_test.moc"
