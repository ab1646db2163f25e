// The server side of TLS for the demo host, on OpenSSL over memory buffers: the
// caller moves the socket's bytes in and out, so the poll loop alone decides
// when to read and write, and bytes already read (those after a START_TLS
// FOLLOWS) can be handed in like any others. Part of the program only; the
// libraries stay free of OpenSSL.
#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kestrel::demo_host {

// The certificate and key every connection presents; TLS 1.2 and 1.3.
class TlsContext {
  public:
    // Reads CERT (a PEM chain) and KEY (PEM); null with PROBLEM set when
    // either cannot be read or they do not belong together.
    static std::unique_ptr<TlsContext> load(const std::string& cert, const std::string& key,
                                            std::string& problem);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    SSL_CTX* get() const { return ctx_; }

  private:
    explicit TlsContext(SSL_CTX* ctx) : ctx_(ctx) {}
    SSL_CTX* ctx_;
};

class TlsChannel {
  public:
    enum class State {
        Handshake,  // waiting for the client's handshake messages
        Open,       // application data flows
        Closed,     // the client sent close_notify
        Failed,     // see failure()
    };

    explicit TlsChannel(const TlsContext& context);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Bytes from the socket: drives the handshake and decrypts what it can.
    void receive(std::span<const uint8_t> bytes);
    // Decrypted bytes, taken once.
    std::vector<uint8_t> takePlaintext();
    // Encrypts PLAINTEXT for the client; held until the handshake is done.
    void send(std::span<const uint8_t> plaintext);
    // Sends close_notify once, after what was sent before it.
    void shutdown();
    bool shutdownSent() const { return shutdownSent_; }
    // Bytes for the socket, taken once.
    std::vector<uint8_t> takeCiphertext();

    State state() const { return state_; }
    // Protocol, cipher and the name the client asked for ("-" when none), e.g.
    // "TLSv1.3 TLS_AES_256_GCM_SHA384 sni localhost"; once open.
    std::string description() const;
    // OpenSSL's reason for the failure.
    const std::string& failure() const { return failure_; }

  private:
    void advance();
    void writePending();
    void fail();

    SSL* ssl_;
    BIO* in_;   // ciphertext from the client; owned by ssl_
    BIO* out_;  // ciphertext for the client; owned by ssl_
    State state_ = State::Handshake;
    std::vector<uint8_t> plaintextIn_;
    std::vector<uint8_t> plaintextOut_;
    size_t writing_ = 0;  // the length of a write OpenSSL asked to have repeated
    bool shutdownWanted_ = false;
    bool shutdownSent_ = false;
    std::string failure_;
};

}  // namespace kestrel::demo_host
