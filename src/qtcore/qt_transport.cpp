#include "qtcore/qt_transport.h"

#include <QHostAddress>
#include <QHostInfo>
#include <vector>

#include "net/session.h"

namespace kestrel {

QtTransport::~QtTransport() {
    close();
}

bool QtTransport::open(const std::string& host, int port) {
    close();
    if (port < 0 || port > 0xFFFF) {
        return false;
    }
    socket_ = new QTcpSocket;
    established_ = false;
    QTcpSocket* socket = socket_;
    // The socket may signal from inside connectToHost, write or flush (a write
    // that finds the connection reset emits errorOccurred and disconnected at
    // once). The session hears of each from the event loop instead, in the
    // order they came: the calls are queued, and go with notifier_, so none
    // reaches a transport that no longer exists, and each checks that its
    // socket is still the current one.
    const auto queued = [this, socket](auto signal, auto handler) {
        QObject::connect(
            socket, signal, &notifier_,
            [this, socket, handler] {
                if (socket == socket_) {
                    handler();
                }
            },
            Qt::QueuedConnection);
    };
    queued(&QTcpSocket::connected, [this] {
        established_ = true;
        session_->onConnected();
    });
    queued(&QTcpSocket::errorOccurred, [this] {
        // Errors after the connection was made end in disconnected().
        if (!established_) {
            session_->onConnectFailed();
        }
    });
    queued(&QTcpSocket::disconnected, [this, socket] {
        if (established_) {
            // What arrived before the close is the host's last word.
            readAll();
            if (socket == socket_) {
                session_->onClosed();
            }
        }
    });
    // Queued like the rest, so data never overtakes the connected notification.
    queued(&QTcpSocket::readyRead, [this] { readAll(); });
    socket->connectToHost(QString::fromStdString(host), quint16(port));
    return true;
}

void QtTransport::readAll() {
    // Each read of at most one receive buffer is one segment for the session.
    std::vector<char> buffer(Session::kReadSize);
    while (socket_ && socket_->bytesAvailable() > 0) {
        QTcpSocket* socket = socket_;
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
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    established_ = false;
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
