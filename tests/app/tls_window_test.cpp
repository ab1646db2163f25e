// The window on a TLS host: the demo host serving TLS with certificates from
// a certificate authority made for the test. A certificate the window cannot
// verify is shown in its dialog and goes only as far as the user lets it.
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/certificate_trust_dialog.h"
#include "app/main_frame.h"
#include "support/host_process.h"
#include "support/program_files.h"
#include "support/wait_until.h"
#include "support/when_modal.h"

namespace kestrel {
namespace {

// The demo host inside TLS with CERT and KEY of DIRECTORY.
class TlsDemoHost : public HostProcess {
  public:
    TlsDemoHost(const QString& directory, const QString& name)
        : HostProcess(QStringLiteral(KESTREL_DEMO_HOST),
                      {"-port", "0", "-tls", directory + "/" + name + ".pem",
                       directory + "/" + name + ".key"}) {}
};

class TlsWindowTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir pki;
    std::unique_ptr<ProgramFiles> files;
    MemorySettingsStore store;
    std::unique_ptr<CMainFrame> frame;

    // The window started with "/H tn3270s://localhost:PORT".
    CMainFrame& openSecure(int port) {
        frame = std::make_unique<CMainFrame>(
            parseCommandLine(commandLineWords(QString("/H tn3270s://localhost:%1").arg(port))),
            store, files->environment);
        frame->showPlaced();
        return *frame;
    }
    bool showsLogonPanelOverTls() {
        return waitUntil(
            [this] { return frame->paneText(1) == "ONLINE-TLS" && frame->paneText(4) == "5,16"; });
    }

  private slots:
    void initTestCase() {
        QProcess make;
        make.start("bash",
                   {"-c", "source \"$0\" && make_test_pki \"$1\"",
                    QStringLiteral(KESTREL_TESTS_DIR) + "/e2e/peers/tls_pki.sh", pki.path()});
        QVERIFY(make.waitForFinished(60000));
        QCOMPARE(make.exitCode(), 0);
    }
    void init() {
        files = std::make_unique<ProgramFiles>();
        store = MemorySettingsStore{};
    }
    void cleanup() {
        frame.reset();
        files.reset();
    }

    void verifiedHostConnectsWithoutAQuestion() {
        TlsDemoHost host(pki.path(), "server");
        store.writeString("Version 1.0/1", "tls_cafile", (pki.path() + "/ca.pem").toStdString());
        // A question would hold the session until it is answered.
        openSecure(host.port());
        QVERIFY(showsLogonPanelOverTls());
        QCOMPARE(frame->terminal().session.tls()->verification, std::string("verified"));
    }

    // A self-signed certificate: the dialog says why and shows the
    // fingerprint; Connect this time goes on, Cancel ends the session.
    void selfSignedCertificateGoesOnlyAsFarAsTheUserSays() {
        TlsDemoHost host(pki.path(), "selfsigned");
        QString shown;
        whenModal<CertificateTrustDialog>([&shown](CertificateTrustDialog& dialog) {
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                shown += label->text() + "\n";
            }
            dialog.connectOnceButton()->click();
        });
        openSecure(host.port());
        QVERIFY(showsLogonPanelOverTls());
        QVERIFY2(shown.contains("The certificate is self-signed: no authority vouches for it."),
                 qPrintable(shown));
        const std::string fingerprint =
            frame->terminal().session.tls()->handshake.certificate.fingerprint;
        QVERIFY2(shown.contains(QString::fromStdString(fingerprint)), qPrintable(shown));
        QVERIFY(frame->terminal().settings.tls_trust.empty());

        frame.reset();
        whenModal<CertificateTrustDialog>(
            [](CertificateTrustDialog& dialog) { dialog.cancelButton()->click(); });
        openSecure(host.port());
        QVERIFY(waitUntil([this] {
            return frame->paneText(1) == "OFFLINE" && !frame->terminal().session.requesting();
        }));
        QVERIFY(!frame->terminal().session.tls());
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::TlsWindowTest)
#include "tls_window_test.moc"
