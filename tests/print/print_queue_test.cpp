// Print Screen through a real print queue: the window, connected to the demo
// host, prints its logon panel with askprint 0 on the default printer, a
// cups-pdf queue of the test's own; the PDF holds one page with the screen's
// rows in order.
#include <QAction>
#include <QApplication>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "app/main_frame.h"
#include "support/host_process.h"
#include "support/program_files.h"
#include "support/wait_until.h"

namespace kestrel {
namespace {

// What PROGRAM prints to standard output, run to its end.
QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintQueueTest : public QObject {
    Q_OBJECT

  private slots:
    void logonPanelPrintsOnOnePageOfTheDefaultPrinter() {
        const QString queue = qEnvironmentVariable("KESTREL_PRINTER");
        QVERIFY2(!queue.isEmpty(), "run under tests/print/with_cups.sh");
        QCOMPARE(QPrinterInfo::defaultPrinterName(), queue);

        ProgramFiles files;
        MemorySettingsStore store;
        DemoHost host;
        QVERIFY(host.port() > 0);
        CMainFrame f(parseCommandLine({"/H127.0.0.1", "/P" + std::to_string(host.port())}), store,
                     files.environment);
        f.showPlaced();
        QVERIFY(waitUntil([&] { return f.paneText(4) == "5,16"; }, 30000));
        f.terminal().settings.askprint = 0;
        f.action(Command::PrintScreen)->trigger();

        const QString pdf =
            output("bash", {QStringLiteral(KESTREL_TESTS_DIR "/print/wait_for_pdf.sh"),
                            qEnvironmentVariable("KESTREL_PDF_DIR"), "60"})
                .trimmed();
        QVERIFY2(!pdf.isEmpty(), "no PDF came out of the queue");
        QVERIFY(output("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
        // Every non-blank row of the screen, in order, one printed line each.
        const QStringList printed = output("pdftotext", {"-layout", pdf, "-"}).split('\n');
        int line = 0;
        int rows = 0;
        for (int row = 1; row <= f.terminal().image.visibleRows(); ++row) {
            const QString text = QString::fromStdString(f.terminal().image.rowText(row)).trimmed();
            if (text.isEmpty()) {
                continue;
            }
            ++rows;
            while (line < printed.size() && printed[line].trimmed() != text) {
                ++line;
            }
            QVERIFY2(line < printed.size(), qPrintable("row " + QString::number(row) +
                                                       " is not printed in order: " + text));
        }
        QVERIFY(rows >= 5);
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::PrintQueueTest)
#include "print_queue_test.moc"
