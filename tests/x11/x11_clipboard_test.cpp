// The window's clipboard as another X client sees it: what Copy puts there
// xclip reads as text and as CSV, and text that xclip owns pastes into the
// demo host's fields, without the character the display code page lacks.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>

#include "app/main_frame.h"
#include "support/host_process.h"
#include "support/program_files.h"
#include "support/wait_until.h"

namespace kestrel {
namespace {

constexpr int kPatience = 30000;

// What `xclip -o` prints for TARGET of the clipboard; the event loop runs
// meanwhile, so this program can answer xclip's request.
QByteArray readWithXclip(const QString& target) {
    QProcess xclip;
    xclip.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", target});
    waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, kPatience);
    return xclip.readAllStandardOutput();
}

class X11ClipboardTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ProgramFiles> files;
    MemorySettingsStore store;

  private slots:
    void init() { files = std::make_unique<ProgramFiles>(); }
    void cleanup() { files.reset(); }

    void copyAndPasteWithAnotherClient() {
        DemoHost host;
        QVERIFY(host.port() > 0);
        CMainFrame f(parseCommandLine({"/H127.0.0.1", "/P" + std::to_string(host.port())}), store,
                     files->environment);
        f.showPlaced();
        QVERIFY(waitUntil([&] { return f.paneText(1) == "ONLINE " && f.paneText(4) == "5,16"; },
                          kPatience));
        f.terminal().settings.mouse_cursor = 1;

        // A drag over the panel's instruction and the blank row below it.
        const auto at = [&](int row, int column) {
            const CellGeometry& cell = f.view().painter().cell();
            return QPoint((column - 1) * cell.cellWidth + 2, (row - 1) * cell.cellHeight + 2);
        };
        QTest::mousePress(&f.view(), Qt::LeftButton, {}, at(3, 2));
        QTest::mouseMove(&f.view(), at(4, 31));
        QTest::mouseRelease(&f.view(), Qt::LeftButton, {}, at(4, 31));
        QCOMPARE(f.terminal().selection.rectangle(), (CellRect{2, 3, 31, 4}));
        // The idle pass enables the menu items.
        QVERIFY(waitUntil([&] { return f.action(Command::Copy)->isEnabled(); }, kPatience));
        f.action(Command::Copy)->trigger();
        QCOMPARE(readWithXclip("UTF8_STRING"),
                 QByteArray("ENTER YOUR USERID AND PASSWORD\r\n") + QByteArray(30, ' '));
        QCOMPARE(readWithXclip("text/csv"),
                 QByteArray("\"ENTER\",\"YOUR\",\"USERID\",\"AND\",\"PASSWORD\"\n"));

        // xclip owns the clipboard now, with a character no Western code page holds.
        const QString pasted = QString::fromUtf8(
            "ali\xE6\x97\xA5"
            "ce\tdemo");
        QProcess xclip;
        xclip.start("xclip", {"-i", "-quiet", "-selection", "clipboard"});
        QVERIFY(xclip.waitForStarted());
        xclip.write(pasted.toUtf8());
        xclip.closeWriteChannel();
        QVERIFY(
            waitUntil([&] { return QGuiApplication::clipboard()->text() == pasted; }, kPatience));

        f.terminal().clickCell(5, 16);
        QVERIFY(waitUntil([&] { return f.action(Command::Paste)->isEnabled(); }, kPatience));
        f.action(Command::Paste)->trigger();
        QCOMPARE(f.terminal().image.rowText(5).substr(15, 6), std::string("alice "));
        QTest::keyClick(&f.view(), Qt::Key_Return);
        QVERIFY(waitUntil(
            [&] { return f.terminal().image.rowText(1).find("MAIN MENU") != std::string::npos; },
            kPatience));
        xclip.kill();
        xclip.waitForFinished();
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::X11ClipboardTest)
#include "x11_clipboard_test.moc"
