// The TCP connection to the host (or the proxy), as the session sees it.
//
// The desktop build and kestrel-script implement it with a QTcpSocket on the
// Qt event loop; tests with a recording double. Everything the connection
// reports (connected, connect failed, data, closed) goes back into the
// session's notification entries, always from the event loop: never from
// inside open, write or close. A failure found while writing is reported
// afterwards, as a close, and the write counts as nothing sent. So no call
// of the session's comes back into it, and none destroys what made it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "net/tls_types.h"

namespace kestrel {

class Transport {
  public:
    virtual ~Transport() = default;

    // Starts a connection to HOST (a dotted IPv4 address, or a name to look
    // up) and PORT. False when no socket could be made; otherwise the outcome
    // arrives later as connected or connect-failed.
    virtual bool open(const std::string& host, int port) = 0;
    // Offers bytes to the connection; the number it accepted, or -1 on error
    // (the connection has gone: nothing was sent).
    virtual long write(const uint8_t* data, size_t length) = 0;
    // Closes the connection without a close notification.
    virtual void close() = 0;
    // Starts a TLS handshake on the connected socket. The outcome arrives
    // later as the session's onTlsHandshake (what the host sent after it is
    // held until releaseTls) or onTlsFailed; a fatal alert later in the
    // session arrives as onTlsFailed too, in place of the close.
    virtual void startTls(const TlsOptions& options) = 0;
    // Lets the data of an encrypted connection through, once its certificate
    // has been accepted.
    virtual void releaseTls() = 0;
    // The first IPv4 address of NAME, network order; nothing when it has none.
    virtual std::optional<std::array<uint8_t, 4>> lookupIPv4(const std::string& name) = 0;
};

}  // namespace kestrel
