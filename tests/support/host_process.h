// A host program for the window tests, started for as long as the test runs.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kestrel {

// A host program on a loopback port it picked and names in a line
// "listening on PORT", for as long as the test runs.
class HostProcess {
  public:
    HostProcess(const QString& program, const QStringList& arguments) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, arguments);
        process_.waitForStarted();
        while (port_ == 0 && process_.waitForReadyRead(30000)) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line.startsWith("listening on ")) {
                port_ = line.mid(13).toInt();
            }
        }
    }
    ~HostProcess() {
        process_.kill();
        process_.waitForFinished();
    }
    int port() const { return port_; }
    // What the host has written since the port line.
    QString output() { return QString::fromUtf8(process_.readAll()); }

  private:
    QProcess process_;
    int port_ = 0;
};

// The demo host.
class DemoHost : public HostProcess {
  public:
    DemoHost() : HostProcess(QStringLiteral(KESTREL_DEMO_HOST), {"-port", "0"}) {}
};

}  // namespace kestrel
