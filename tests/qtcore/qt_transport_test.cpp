// The QTcpSocket transport against a real loopback server: the end of the
// connection reaches the session from the event loop, never from inside a
// write the session is making (where it would tear down the negotiation or
// the SSL state that is writing).
#include "qtcore/qt_transport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <functional>

#include "support/recording_ui.h"
#include "terminal/terminal.h"

namespace kestrel {
namespace {

// Limits that only keep a broken connection from hanging the test.
constexpr int kPatienceMilliseconds = 30000;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "qtcore_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until DONE holds; false when the limit passed first.
bool processUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(kPatienceMilliseconds);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

class QtTransportTest : public ::testing::Test {
  protected:
    QtTransportTest() {
        application();
        transport.setSession(&terminal.session);
    }

    // Connects the session to SERVER; the server's side of the connection.
    QTcpSocket* connectToServer() {
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            ADD_FAILURE() << "no loopback server";
            return nullptr;
        }
        terminal.session.connect("127.0.0.1", server.serverPort());
        if (!processUntil(
                [&] { return terminal.session.connected() && server.hasPendingConnections(); })) {
            ADD_FAILURE() << "the connection was not made";
            return nullptr;
        }
        return server.nextPendingConnection();
    }

    Settings settings;
    test_support::RecordingUi ui;
    QtTransport transport;
    Terminal terminal{settings, ui, transport};
    QTcpServer server;
};

TEST_F(QtTransportTest, AWriteThatFindsTheConnectionResetIsReportedAfterwards) {
    QTcpSocket* host = connectToServer();
    ASSERT_NE(host, nullptr);
    // The host resets the connection: a close that lingers for no time sends RST.
    const linger reset{1, 0};
    ASSERT_EQ(
        setsockopt(int(host->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    host->abort();

    // Writes go on, without the event loop, until one meets the reset; none of
    // them may end the session while it is writing.
    const uint8_t byte = 0x40;
    QDeadlineTimer deadline(kPatienceMilliseconds);
    long written = 0;
    while ((written = transport.write(&byte, 1)) >= 0 && !deadline.hasExpired()) {
        ASSERT_TRUE(terminal.session.connected());
        QThread::yieldCurrentThread();
    }
    ASSERT_LT(written, 0) << "no write met the reset";
    EXPECT_TRUE(terminal.session.connected());

    // The event loop then delivers the end of the connection.
    ASSERT_TRUE(processUntil([&] { return !terminal.session.connected(); }));
    EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "message 32805"), ui.calls.end());
}

TEST_F(QtTransportTest, TheHostClosingIsReportedAfterItsLastWords) {
    QTcpSocket* host = connectToServer();
    ASSERT_NE(host, nullptr);
    host->write("goodbye\r\n");
    host->disconnectFromHost();
    ASSERT_TRUE(processUntil([&] { return !terminal.session.connected(); }));
    EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "message 32805"), ui.calls.end());
    EXPECT_EQ(terminal.image.rowText(1).substr(0, 7), "goodbye");
}

}  // namespace
}  // namespace kestrel
