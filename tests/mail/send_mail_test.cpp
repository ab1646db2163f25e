// Send as mail in the window: the demo host's logon panel becomes the mail
// file, and xdg-email hands it to the mail program the test registered.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "app/main_frame.h"
#include "support/host_process.h"
#include "support/program_files.h"
#include "support/wait_until.h"

namespace kestrel {
namespace {

// Returns an empty array when the file cannot be opened, so polling a log that the mail program
// has not yet created simply sees nothing instead of failing.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SendMailTest : public QObject {
    Q_OBJECT

  private slots:
    // Needs the wrapper script to set KESTREL_MAIL_LOG and KESTREL_MAIL_ATTACHMENTS. The log is
    // split into lines only after it holds "--end--", so a log still being written is never
    // checked.
    void screenReachesTheMailProgramAsAnAttachment() {
        const QString log = qEnvironmentVariable("KESTREL_MAIL_LOG");
        QVERIFY2(!log.isEmpty(), "run under tests/mail/with_mail_handler.sh");
        ProgramFiles files;
        MemorySettingsStore store;
        DemoHost host;
        QVERIFY(host.port() > 0);
        CMainFrame f(parseCommandLine({"/H127.0.0.1", "/P" + std::to_string(host.port())}), store,
                     files.environment);
        f.showPlaced();
        // Send Mail is triggered only once the status pane shows the expected text from the demo
        // host, so the attachment holds the logon panel rather than an empty screen.
        QVERIFY(waitUntil([&] { return f.paneText(4) == "5,16"; }, 30000));
        QAction* mail = f.action(Command::SendMail);
        QVERIFY(mail->isEnabled());
        mail->trigger();

        QVERIFY(waitUntil([&] { return contents(log).contains("--end--\n"); }, 60000));
        const QStringList lines = QString::fromUtf8(contents(log)).split('\n');
        QVERIFY2(lines.front().startsWith("mailto:?attach="), qPrintable(lines.front()));
        // The attachment name is the last '/'-separated part of the mailto line and must be "ibm",
        // six digits and ".txt".
        const QString name = lines.front().section('/', -1);
        QVERIFY(QRegularExpression("^ibm\\d{6}\\.txt$").match(name).hasMatch());
        QByteArray expected;
        // The expected file is every visible row from 1 to visibleRows, each ended by CRLF, plus
        // one more CRLF. With two rows "A" and "B" it would be "A\r\nB\r\n\r\n".
        for (int row = 1; row <= f.terminal().image.visibleRows(); ++row) {
            expected += QByteArray::fromStdString(f.terminal().image.rowText(row)) + "\r\n";
        }
        QCOMPARE(contents(qEnvironmentVariable("KESTREL_MAIL_ATTACHMENTS") + "/" + name),
                 expected + "\r\n");
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::SendMailTest)
#include "send_mail_test.moc"
