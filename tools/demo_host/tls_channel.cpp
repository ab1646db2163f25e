#include "demo_host/tls_channel.h"

#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "demo_host/ebcdic_037.h"

namespace kestrel::demo_host {

namespace {

// The first reason OpenSSL gave, and its error queue emptied: the queue is
// shared by every connection of this thread.
std::string takeReason() {
    const unsigned long code = ERR_get_error();
    std::string text = "no reason given";
    if (code != 0 && ERR_SYSTEM_ERROR(code)) {
        text = std::strerror(ERR_GET_REASON(code));
    } else if (const char* reason = code != 0 ? ERR_reason_error_string(code) : nullptr) {
        text = reason;
    } else if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text = buffer;
    }
    ERR_clear_error();
    return text;
}

bool mustRepeat(int error) {
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

}  // namespace

std::unique_ptr<TlsContext> TlsContext::load(const std::string& cert, const std::string& key,
                                             std::string& problem) {
    ERR_clear_error();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr) {
        problem = "cannot set up TLS: " + takeReason();
        return nullptr;
    }
    std::unique_ptr<TlsContext> context(new TlsContext(ctx));
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // Output waiting for a repeated write lives in a vector that may move.
    SSL_CTX_set_mode(ctx, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1) {
        problem = "cannot use certificate " + cert + ": " + takeReason();
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        problem = "cannot use key " + key + ": " + takeReason();
        return nullptr;
    }
    if (SSL_CTX_check_private_key(ctx) != 1) {
        problem = "key " + key + " does not belong to certificate " + cert + ": " + takeReason();
        return nullptr;
    }
    return context;
}

TlsContext::~TlsContext() {
    SSL_CTX_free(ctx_);
}

TlsChannel::TlsChannel(const TlsContext& context) {
    ERR_clear_error();
    ssl_ = SSL_new(context.get());
    in_ = BIO_new(BIO_s_mem());
    out_ = BIO_new(BIO_s_mem());
    if (ssl_ == nullptr || in_ == nullptr || out_ == nullptr) {
        BIO_free(in_);
        BIO_free(out_);
        in_ = out_ = nullptr;
        fail();
        return;
    }
    // An empty buffer means "more to come", never the end of the stream.
    BIO_set_mem_eof_return(in_, -1);
    BIO_set_mem_eof_return(out_, -1);
    SSL_set_bio(ssl_, in_, out_);
    SSL_set_accept_state(ssl_);
}

TlsChannel::~TlsChannel() {
    SSL_free(ssl_);
}

void TlsChannel::fail() {
    failure_ = takeReason();
    state_ = State::Failed;
}

void TlsChannel::receive(std::span<const uint8_t> bytes) {
    if (state_ == State::Failed || state_ == State::Closed) {
        return;
    }
    if (!bytes.empty()) {
        BIO_write(in_, bytes.data(), static_cast<int>(bytes.size()));
    }
    advance();
}

void TlsChannel::advance() {
    if (state_ == State::Handshake) {
        ERR_clear_error();
        const int rc = SSL_accept(ssl_);
        if (rc != 1) {
            if (!mustRepeat(SSL_get_error(ssl_, rc))) {
                fail();
            }
            return;
        }
        state_ = State::Open;
    }
    if (state_ != State::Open) {
        return;
    }
    writePending();
    uint8_t buffer[4096];
    while (state_ == State::Open) {
        ERR_clear_error();
        const int got = SSL_read(ssl_, buffer, sizeof buffer);
        if (got > 0) {
            plaintextIn_.insert(plaintextIn_.end(), buffer, buffer + got);
            continue;
        }
        const int error = SSL_get_error(ssl_, got);
        if (error == SSL_ERROR_ZERO_RETURN) {
            state_ = State::Closed;
        } else if (!mustRepeat(error)) {
            fail();
        }
        break;
    }
    writePending();  // a write may have waited for what was just read
}

void TlsChannel::writePending() {
    while (state_ == State::Open && !plaintextOut_.empty()) {
        // A write OpenSSL could not finish must be repeated with the same length.
        const size_t length =
            writing_ != 0 ? writing_ : std::min<size_t>(plaintextOut_.size(), INT_MAX);
        ERR_clear_error();
        const int sent = SSL_write(ssl_, plaintextOut_.data(), static_cast<int>(length));
        if (sent <= 0) {
            if (mustRepeat(SSL_get_error(ssl_, sent))) {
                writing_ = length;
            } else {
                fail();
            }
            return;
        }
        writing_ = 0;
        plaintextOut_.erase(plaintextOut_.begin(), plaintextOut_.begin() + sent);
    }
    if (state_ == State::Open && shutdownWanted_ && !shutdownSent_) {
        SSL_shutdown(ssl_);
        shutdownSent_ = true;
    }
}

std::vector<uint8_t> TlsChannel::takePlaintext() {
    std::vector<uint8_t> out;
    out.swap(plaintextIn_);
    return out;
}

void TlsChannel::send(std::span<const uint8_t> plaintext) {
    plaintextOut_.insert(plaintextOut_.end(), plaintext.begin(), plaintext.end());
    writePending();
}

void TlsChannel::shutdown() {
    shutdownWanted_ = true;
    writePending();
}

std::vector<uint8_t> TlsChannel::takeCiphertext() {
    std::vector<uint8_t> out;
    if (out_ != nullptr) {
        out.resize(BIO_ctrl_pending(out_));
        if (!out.empty()) {
            out.resize(std::max(BIO_read(out_, out.data(), static_cast<int>(out.size())), 0));
        }
    }
    return out;
}

std::string TlsChannel::description() const {
    const char* name = SSL_get_servername(ssl_, TLSEXT_NAMETYPE_host_name);
    return std::string(SSL_get_version(ssl_)) + " " + SSL_get_cipher_name(ssl_) + " sni " +
           (name != nullptr && *name != '\0' ? printable(name) : std::string("-"));
}

}  // namespace kestrel::demo_host
