// The host connection on a QSslSocket, driven by the Qt event loop: the
// socket's signals become the session's notifications. The socket starts in
// clear; TLS starts on it when the session asks.
#pragma once

#include <QObject>
#include <QSslSocket>
#include <functional>
#include <memory>

#include "net/transport.h"

namespace kestrel {

class Session;

class QtTransport : public Transport {
  public:
    QtTransport() = default;
    ~QtTransport() override;
    QtTransport(const QtTransport&) = delete;
    QtTransport& operator=(const QtTransport&) = delete;

    // The session that receives the notifications; set before the first open.
    void setSession(Session* session) { session_ = session; }

    bool open(const std::string& host, int port) override;
    long write(const uint8_t* data, size_t length) override;
    void close() override;
    void startTls(const TlsOptions& options) override;
    void releaseTls() override;
    std::optional<std::array<uint8_t, 4>> lookupIPv4(const std::string& name) override;

  private:
    enum class Tls { Off, Handshaking, Held, Open };

    void readAll();
    // Runs CALL from the event loop, if SOCKET is still the current one.
    void post(QSslSocket* socket, std::function<void()> call);
    // Sets up CONFIGURATION from OPTIONS; the problem's text when a file
    // cannot be used.
    std::string configure(QSslConfiguration& configuration, const TlsOptions& options);
    TlsHandshake describeHandshake() const;
    void noteSslErrors(const QList<QSslError>& errors);
    TlsFailureFacts failureFacts() const;

    Session* session_ = nullptr;
    // The context of the queued notifications: they end with it.
    QObject notifier_;
    QSslSocket* socket_ = nullptr;  // owned; released with deleteLater()
    bool established_ = false;
    Tls tls_ = Tls::Off;
    bool lowSecurityLevel_ = false;
    std::vector<CertificateProblem> problems_;
    std::string otherProblems_;
    int fatalAlert_ = -1;
    bool tlsFailureReported_ = false;
};

}  // namespace kestrel
