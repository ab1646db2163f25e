#include "qtcore/qt_transport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimeZone>
#include <algorithm>
#include <vector>

#include "net/session.h"

namespace kestrel {
namespace {

std::string text(const QString& value) {
    return value.toStdString();
}

// "TLSv1.3" as "TLS 1.3"; "TLSv1" as "TLS 1.0".
std::string versionText(const QString& protocol) {
    QString version = protocol;
    version.replace("TLSv", "TLS ");
    if (version == "TLS 1") {
        version = "TLS 1.0";
    }
    return text(version);
}

std::string dateText(const QDateTime& date) {
    return text(date.toUTC().toString("yyyy-MM-dd HH:mm:ss")) + " UTC";
}

// "CN=localhost, O=Example": the attributes in the certificate's order.
std::string distinguishedName(const QSslCertificate& certificate, bool issuer) {
    const QList<QByteArray> attributes =
        issuer ? certificate.issuerInfoAttributes() : certificate.subjectInfoAttributes();
    QStringList parts;
    for (const QByteArray& attribute : attributes) {
        const QStringList values =
            issuer ? certificate.issuerInfo(attribute) : certificate.subjectInfo(attribute);
        for (const QString& value : values) {
            parts << QString::fromLatin1(attribute) + "=" + value;
        }
    }
    return text(parts.join(", "));
}

CertificateSummary summary(const QSslCertificate& certificate) {
    CertificateSummary result;
    result.subject = distinguishedName(certificate, false);
    result.issuer = distinguishedName(certificate, true);
    result.notBefore = dateText(certificate.effectiveDate());
    result.notAfter = dateText(certificate.expiryDate());
    const auto alternatives = certificate.subjectAlternativeNames();
    for (auto entry = alternatives.begin(); entry != alternatives.end(); ++entry) {
        if (entry.key() == QSsl::DnsEntry || entry.key() == QSsl::IpAddressEntry) {
            result.names.push_back(text(entry.value()));
        }
    }
    if (result.names.empty()) {
        for (const QString& name : certificate.subjectInfo(QSslCertificate::CommonName)) {
            result.names.push_back(text(name));
        }
    }
    result.fingerprint = text(
        QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':')).toUpper());
    return result;
}

// The library's protocol name for a lowest version below 1.2.
const char* oldMinimumProtocol(const std::string& minVersion) {
    if (minVersion == "1.0") {
        return "TLSv1";
    }
    if (minVersion == "1.1") {
        return "TLSv1.1";
    }
    return nullptr;
}

std::optional<QSslKey> readKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray pem = file.readAll();
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull()) {
            return key;
        }
    }
    return std::nullopt;
}

}  // namespace

QtTransport::~QtTransport() {
    close();
}

void QtTransport::post(QSslSocket* socket, std::function<void()> call) {
    QMetaObject::invokeMethod(
        &notifier_,
        [this, socket, call] {
            if (socket == socket_) {
                call();
            }
        },
        Qt::QueuedConnection);
}

bool QtTransport::open(const std::string& host, int port) {
    close();
    if (port < 0 || port > 0xFFFF) {
        return false;
    }
    socket_ = new QSslSocket;
    established_ = false;
    tls_ = Tls::Off;
    QSslSocket* socket = socket_;
    // The socket may signal from inside connectToHost, write or flush (a write
    // that finds the connection reset emits errorOccurred and disconnected at
    // once). The session hears of each from the event loop instead, in the
    // order they came: the calls are posted, and go with notifier_, so none
    // reaches a transport that no longer exists, and each checks that its
    // socket is still the current one. What must be read at the moment of
    // the signal (the TLS state) is read in the signal itself.
    QObject::connect(socket, &QSslSocket::connected, &notifier_, [this, socket] {
        post(socket, [this] {
            established_ = true;
            session_->onConnected();
        });
    });
    QObject::connect(socket, &QSslSocket::errorOccurred, &notifier_, [this, socket] {
        if (tls_ == Tls::Handshaking || (tls_ != Tls::Off && fatalAlert_ >= 0)) {
            if (!tlsFailureReported_) {
                tlsFailureReported_ = true;
                const TlsFailureFacts facts = failureFacts();
                post(socket, [this, facts] { session_->onTlsFailed(facts); });
            }
            return;
        }
        // Errors after the connection was made end in disconnected().
        post(socket, [this] {
            if (!established_) {
                session_->onConnectFailed();
            }
        });
    });
    QObject::connect(socket, &QSslSocket::disconnected, &notifier_, [this, socket] {
        post(socket, [this, socket] {
            // A failed handshake has been reported as such.
            if (!established_ || tlsFailureReported_) {
                return;
            }
            // What arrived before the close is the host's last word.
            readAll();
            if (socket == socket_) {
                session_->onClosed();
            }
        });
    });
    QObject::connect(socket, &QSslSocket::readyRead, &notifier_,
                     [this, socket] { post(socket, [this] { readAll(); }); });
    // TLS: the certificate's faults are noted and the handshake goes on; the
    // session decides about them once it is complete, and the data waits.
    QObject::connect(socket, &QSslSocket::sslErrors, &notifier_,
                     [this](const QList<QSslError>& errors) { noteSslErrors(errors); });
    QObject::connect(socket, &QSslSocket::alertReceived, &notifier_,
                     [this](QSsl::AlertLevel level, QSsl::AlertType type, const QString&) {
                         if (level == QSsl::AlertLevel::Fatal) {
                             fatalAlert_ = int(type);
                         }
                     });
    QObject::connect(socket, &QSslSocket::encrypted, &notifier_, [this, socket] {
        tls_ = Tls::Held;
        const TlsHandshake handshake = describeHandshake();
        post(socket, [this, handshake] { session_->onTlsHandshake(handshake); });
    });
    socket->connectToHost(QString::fromStdString(host), quint16(port));
    return true;
}

std::string QtTransport::configure(QSslConfiguration& configuration, const TlsOptions& options) {
    if (!QSslSocket::supportsSsl()) {
        return "TLS is not available: Qt has no TLS backend on this computer";
    }
    if (const char* protocol = oldMinimumProtocol(options.minVersion)) {
        // Old hosts also need the library's security level lowered: RSA key
        // exchange, SHA-1 signatures, short keys.
        configuration.setProtocol(QSsl::AnyProtocol);
        configuration.setBackendConfigurationOption("MinProtocol", QByteArray(protocol));
        configuration.setBackendConfigurationOption("CipherString", "DEFAULT:@SECLEVEL=0");
        lowSecurityLevel_ = true;
    } else {
        configuration.setProtocol(options.minVersion == "1.3" ? QSsl::TlsV1_3OrLater
                                                              : QSsl::TlsV1_2OrLater);
    }
    if (!options.caFile.empty()) {
        const QList<QSslCertificate> authorities =
            QSslCertificate::fromPath(QString::fromStdString(options.caFile), QSsl::Pem);
        if (authorities.isEmpty()) {
            return "cannot read the trusted authorities file " + options.caFile +
                   " (no PEM certificate in it)";
        }
        configuration.addCaCertificates(authorities);
    }
    if (options.certFile.empty() != options.keyFile.empty()) {
        return options.certFile.empty()
                   ? "the client key " + options.keyFile + " is set without its certificate"
                   : "the client certificate " + options.certFile + " is set without its key";
    }
    if (!options.certFile.empty()) {
        const QList<QSslCertificate> certificates =
            QSslCertificate::fromPath(QString::fromStdString(options.certFile), QSsl::Pem);
        if (certificates.isEmpty()) {
            return "cannot read the client certificate " + options.certFile +
                   " (no PEM certificate in it)";
        }
        const auto key = readKey(QString::fromStdString(options.keyFile));
        if (!key) {
            return "cannot read the client key " + options.keyFile +
                   " (a PEM private key without a pass phrase)";
        }
        configuration.setLocalCertificateChain(certificates);
        configuration.setPrivateKey(*key);
    }
    return {};
}

void QtTransport::startTls(const TlsOptions& options) {
    if (!socket_) {
        return;
    }
    QSslSocket* socket = socket_;
    tls_ = Tls::Handshaking;
    problems_.clear();
    otherProblems_.clear();
    fatalAlert_ = -1;
    lowSecurityLevel_ = false;
    tlsFailureReported_ = false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const std::string problem = configure(configuration, options);
    if (!problem.empty()) {
        tlsFailureReported_ = true;
        TlsFailureFacts facts;
        facts.setupProblem = problem;
        post(socket, [this, facts] { session_->onTlsFailed(facts); });
        return;
    }
    socket->setSslConfiguration(configuration);
    socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The name sent to the host (SNI, not for an address) and checked; it is
    // the host's, also when the socket goes to a proxy.
    socket->setPeerVerifyName(QString::fromStdString(options.host));
    socket->startClientEncryption();
}

void QtTransport::noteSslErrors(const QList<QSslError>& errors) {
    const auto add = [this](CertificateProblem problem) {
        if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end()) {
            problems_.push_back(problem);
        }
    };
    for (const QSslError& error : errors) {
        switch (error.error()) {
            case QSslError::HostNameMismatch:
                break;  // the session checks the name itself
            case QSslError::CertificateExpired:
                add(CertificateProblem::Expired);
                break;
            case QSslError::CertificateNotYetValid:
                add(CertificateProblem::NotYetValid);
                break;
            case QSslError::SelfSignedCertificate:
            case QSslError::SelfSignedCertificateInChain:
                add(CertificateProblem::SelfSigned);
                break;
            case QSslError::UnableToGetIssuerCertificate:
            case QSslError::UnableToGetLocalIssuerCertificate:
            case QSslError::UnableToVerifyFirstCertificate:
                add(CertificateProblem::UnknownIssuer);
                break;
            default:
                add(CertificateProblem::Other);
                otherProblems_ += (otherProblems_.empty() ? "" : "; ") + text(error.errorString());
                break;
        }
    }
    if (socket_) {
        socket_->ignoreSslErrors();
    }
}

TlsHandshake QtTransport::describeHandshake() const {
    TlsHandshake handshake;
    const QSslCipher cipher = socket_->sessionCipher();
    handshake.version = versionText(cipher.protocolString());
    handshake.cipher = text(cipher.name());
    handshake.certificate = summary(socket_->peerCertificate());
    // Faults found after the handshake, as OpenSSL reports a self-signed
    // certificate also as one from an unknown issuer: the first says more.
    handshake.problems = problems_;
    const auto selfSigned =
        std::find(problems_.begin(), problems_.end(), CertificateProblem::SelfSigned);
    if (selfSigned != problems_.end()) {
        std::erase(handshake.problems, CertificateProblem::UnknownIssuer);
    }
    handshake.otherProblems = otherProblems_;
    handshake.lowSecurityLevel = lowSecurityLevel_;
    return handshake;
}

TlsFailureFacts QtTransport::failureFacts() const {
    TlsFailureFacts facts;
    facts.alert = fatalAlert_;
    facts.hostClosed =
        fatalAlert_ < 0 && socket_->error() == QAbstractSocket::RemoteHostClosedError;
    facts.cipherChosen = !socket_->sessionCipher().isNull();
    facts.encrypted = tls_ != Tls::Handshaking;
    facts.clientCertificateSent = !socket_->sslConfiguration().localCertificate().isNull();
    facts.libraryText = text(socket_->errorString());
    return facts;
}

void QtTransport::releaseTls() {
    if (!socket_ || tls_ != Tls::Held) {
        return;
    }
    tls_ = Tls::Open;
    // What the host sent meanwhile comes now, from the event loop.
    post(socket_, [this] { readAll(); });
}

void QtTransport::readAll() {
    if (tls_ == Tls::Handshaking || tls_ == Tls::Held) {
        return;  // nothing passes before the certificate is accepted
    }
    // Each read of at most one receive buffer is one segment for the session.
    std::vector<char> buffer(Session::kReadSize);
    while (socket_ && socket_->bytesAvailable() > 0) {
        QSslSocket* socket = socket_;
        const qint64 count = socket->read(buffer.data(), qint64(buffer.size()));
        if (count <= 0) {
            return;
        }
        session_->onData(reinterpret_cast<const uint8_t*>(buffer.data()), size_t(count));
    }
}

long QtTransport::write(const uint8_t* data, size_t length) {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
        return -1;
    }
    const qint64 written = socket_->write(reinterpret_cast<const char*>(data), qint64(length));
    socket_->flush();
    // A connection that went during the write took the bytes with it.
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        return -1;
    }
    return long(written);
}

void QtTransport::close() {
    if (!socket_) {
        return;
    }
    QSslSocket* socket = socket_;
    socket_ = nullptr;
    established_ = false;
    tls_ = Tls::Off;
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}

std::optional<std::array<uint8_t, 4>> QtTransport::lookupIPv4(const std::string& name) {
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(name));
    for (const QHostAddress& address : info.addresses()) {
        bool isIPv4 = false;
        const quint32 value = address.toIPv4Address(&isIPv4);
        if (isIPv4) {
            return std::array<uint8_t, 4>{uint8_t(value >> 24), uint8_t(value >> 16),
                                          uint8_t(value >> 8), uint8_t(value)};
        }
    }
    return std::nullopt;
}

}  // namespace kestrel
