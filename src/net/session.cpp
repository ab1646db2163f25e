#include "net/session.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/read_reply.h"
#include "net/certificate_name.h"
#include "net/proxy_login.h"
#include "net/telnet_framing.h"
#include "net/tls_trust.h"

namespace kestrel {
namespace {

namespace message {
constexpr int ConnectionLost = 32805;
constexpr int DnsLookupFailed = 32787;
constexpr int CannotConnect = 32855;
constexpr int NoSocket = 32856;
constexpr int CannotSend = 32857;
constexpr int OneConnectionOnly = 32858;
constexpr int ConnectAborted = 32869;
}  // namespace message

constexpr int kBlinkMilliseconds = 600;
constexpr int kKeepAliveMilliseconds = 15000;
constexpr int kProxyLoginMilliseconds = 2000;
// A TLS handshake that takes longer than this has stalled.
constexpr int kTlsHandshakeSeconds = 30;
// The output buffer overflows when its content would reach this many bytes.
constexpr size_t kOutputLimit = 19999;

// The host history: the key "host_hist" with 0 to 7 of its first characters cut.
std::string* historyEntry(Settings& settings, int index) {
    std::string* entries[] = {&settings.host_hist, &settings.ost_hist, &settings.st_hist,
                              &settings.t_hist,    &settings._hist,    &settings.hist,
                              &settings.ist,       &settings.st};
    return entries[index];
}

}  // namespace

// Marks a call into the session; the outermost one runs what waited for it.
class Session::Turn {
  public:
    explicit Turn(Session& session) : session_(session) { ++session_.depth_; }
    ~Turn() {
        if (--session_.depth_ == 0) {
            session_.runWaiting();
        }
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

  private:
    Session& session_;
};

const char* connectionStateText(ConnectionState state) {
    switch (state) {
        case ConnectionState::Request:
            return "REQUEST";
        case ConnectionState::Online:
            return "ONLINE ";
        case ConnectionState::OnlineSsl:
            return "ONLINE-SSL";
        case ConnectionState::OnlineTls:
            return "ONLINE-TLS";
        case ConnectionState::Offline:
            break;
    }
    return "OFFLINE";
}

Session::Session(Settings& settings, vt& engine, LineModeDisplay& lineMode, TrafficLog& log,
                 Transport& transport, UserInterface& ui)
    : settings_(settings),
      engine_(engine),
      lineMode_(lineMode),
      log_(log),
      transport_(transport),
      ui_(ui),
      ssl_(settings, log, ui, static_cast<SslPeer&>(*this)) {}

Session::~Session() = default;

ConnectionState Session::state() const {
    if (requesting_) {
        return ConnectionState::Request;
    }
    if (connected_) {
        if (tlsStatus_) {
            return ConnectionState::OnlineTls;
        }
        return sslActive() ? ConnectionState::OnlineSsl : ConnectionState::Online;
    }
    return ConnectionState::Offline;
}

void Session::addToHistory(const std::string& hostText) {
    for (int i = 0; i < 8; ++i) {
        if (strcasecmp(historyEntry(settings_, i)->c_str(), hostText.c_str()) == 0) {
            return;
        }
    }
    for (int i = 7; i > 0; --i) {
        *historyEntry(settings_, i) = *historyEntry(settings_, i - 1);
    }
    *historyEntry(settings_, 0) = hostText;
}

void Session::connectCommand(const std::string& hostText) {
    Turn turn(*this);
    if (connected_) {
        ui_.showMessage(message::OneConnectionOnly, MessageIcon::Information);
        return;
    }
    if (settings_.proxy_enable && settings_.ssl && !settings_.tls &&
        !settings_.proxy_socks_enable) {
        ui_.showText("Warning, SSL will only works if SOCKS protocol is used",
                     MessageIcon::Warning);
    }
    addToHistory(hostText);
    settings_.host_name = hostText;
    const size_t colon = hostText.find(':');
    if (colon != std::string::npos) {
        int port = 0;
        if (std::sscanf(hostText.c_str() + colon, ":%d", &port) == 1) {
            settings_.port = port;
        }
        settings_.host_name = hostText.substr(0, colon);
    }
    connect(settings_.host_name, settings_.port);
    ui_.repaint(Repaint::Full);
}

void Session::loadFilesOnce() {
    if (!filesLoaded_) {
        filesLoaded_ = true;
        if (beforeFirstConnect_) {
            beforeFirstConnect_();
        }
    }
}

bool Session::connect(const std::string& host, int port) {
    Turn turn(*this);
    startupConnectPending_ = false;
    socksReplyPending_ = false;
    engine_.image.clear();
    engine_.clearAllCells();

    log_.openForConnect(settings_.logname, settings_.log_enable != 0, ui_);
    ui_.startTimer(timer::Blink, kBlinkMilliseconds);
    ui_.startTimer(timer::KeepAlive, kKeepAliveMilliseconds);
    loadFilesOnce();
    recordMode_ = false;
    records_.clear();
    negotiation_ = std::make_unique<netop>(settings_, static_cast<TelnetPeer&>(*this));
    host_ = host;
    port_ = port;
    tlsSession_ = settings_.tls != 0;
    tlsPending_ = false;
    startTlsNow_ = false;
    tlsStatus_.reset();

    proxyPending_ = settings_.proxy_enable != 0;
    const std::string target = proxyPending_ ? settings_.proxy_host : host;
    const int targetPort = proxyPending_ ? settings_.proxy_port : port;
    requesting_ = true;
    abortDone_ = false;
    ui_.setTitle(host);
    ++connection_;
    if (!transport_.open(target, targetPort)) {
        requesting_ = false;
        negotiation_.reset();
        ui_.setTitle("");
        ui_.showMessage(message::NoSocket, MessageIcon::Error);
        return false;
    }
    return true;
}

void Session::onConnected() {
    take(Event(Event::Kind::Connected, connection_));
}

void Session::handleConnected() {
    if (!requesting_) {
        return;
    }
    connected_ = true;
    abortDone_ = true;
    requesting_ = false;
    log_.setSessionLive(true);
    ui_.startTimer(timer::ProxyLogin, kProxyLoginMilliseconds);
    if (!proxyPending_ && tlsSession_) {
        startTls();
    } else if (!proxyPending_ && sslActive()) {
        startSsl();
    }
}

void Session::startSsl() {
    sslInput_.clear();
    ssl_.startHandshake();
}

void Session::endSession() {
    if (live()) {
        requestEnd(false, true);
    }
}

void Session::onConnectFailed() {
    take(Event(Event::Kind::ConnectFailed, connection_));
}

void Session::handleConnectFailed() {
    if (!requesting_) {
        return;
    }
    requesting_ = false;
    connected_ = false;
    transport_.close();
    ++connection_;
    ui_.showMessage(abortDone_ ? message::ConnectAborted : message::CannotConnect,
                    MessageIcon::Error);
    ui_.setTitle("");
    negotiation_.reset();
}

void Session::abortConnect() {
    Turn turn(*this);
    if (requesting_ && !abortDone_) {
        abortDone_ = true;
        handleConnectFailed();
    }
}

void Session::autoConnectCheck() {
    Turn turn(*this);
    if (startupConnectPending_ && settings_.autoconnect) {
        startupConnectPending_ = false;
        connect(settings_.host_name, settings_.port);
    }
}

void Session::disconnectCommand() {
    if (connected_) {
        disconnect(false, true);
    }
}

void Session::disconnect(bool reconnect, bool quiet) {
    Turn turn(*this);
    requestEnd(reconnect, quiet);
}

void Session::requestEnd(bool reconnect, bool quiet) {
    // The first end asked for is the one that happens.
    if (!endRequest_) {
        endRequest_ = EndRequest{reconnect, quiet};
    }
}

void Session::take(Event event) {
    if (busy()) {
        waiting_.push_back(std::move(event));
        return;
    }
    Turn turn(*this);
    dispatch(event);
}

void Session::runWaiting() {
    while (endRequest_ || !waiting_.empty()) {
        ++depth_;
        if (endRequest_) {
            const EndRequest end = *endRequest_;
            endRequest_.reset();
            endConnection(end.reconnect, end.quiet);
        } else {
            Event event = std::move(waiting_.front());
            waiting_.pop_front();
            dispatch(event);
        }
        --depth_;
    }
}

void Session::dispatch(Event& event) {
    if (event.connection != connection_) {
        return;  // its connection has ended meanwhile
    }
    switch (event.kind) {
        case Event::Kind::Connected:
            handleConnected();
            break;
        case Event::Kind::ConnectFailed:
            handleConnectFailed();
            break;
        case Event::Kind::Data:
            handleData(event.bytes.data(), event.bytes.size());
            break;
        case Event::Kind::Closed:
            handleClosed();
            break;
        case Event::Kind::Timer:
            handleTimer(event.timer);
            break;
        case Event::Kind::TlsHandshake:
            handleTlsHandshake(*event.handshake);
            break;
        case Event::Kind::TlsFailed:
            handleTlsFailed(*event.failure);
            break;
    }
}

void Session::endConnection(bool reconnect, bool quiet) {
    if (connected_ || requesting_) {
        transport_.close();
        ++connection_;
    }
    requesting_ = false;
    negotiation_.reset();
    output_.clear();
    sslInput_.clear();
    ssl_.reset();
    stopHandshakeTimer();
    tlsSession_ = false;
    tlsPending_ = false;
    startTlsNow_ = false;
    tlsStatus_.reset();
    connected_ = false;
    proxyPending_ = false;
    socksReplyPending_ = false;
    log_.setSessionLive(false);
    ui_.setTitle("");
    if (reconnect) {
        connect(settings_.host_name, settings_.port);
        ui_.repaint(Repaint::Full);
    } else if (settings_.exit && !quiet) {
        ui_.postExit();
    }
}

void Session::onClosed() {
    take(Event(Event::Kind::Closed, connection_));
}

void Session::handleClosed() {
    if (!live()) {
        return;
    }
    requesting_ = false;
    if (!settings_.autoreconnect && !settings_.exit) {
        ui_.showMessage(message::ConnectionLost, MessageIcon::Warning);
    }
    requestEnd(settings_.autoreconnect != 0, false);
}

void Session::onTimer(int id) {
    Event event(Event::Kind::Timer, connection_);
    event.timer = id;
    take(std::move(event));
}

void Session::handleTimer(int id) {
    if (id == timer::ProxyLogin) {
        ui_.stopTimer(timer::ProxyLogin);
        if (live() && proxyPending_) {
            sendProxyLogin();
        }
    } else if (id == timer::KeepAlive) {
        if (settings_.alive && live() && negotiation_) {
            negotiation_->sendKeepAlive();
        }
    } else if (id == timer::TlsHandshake) {
        const bool running = handshakeTimer_;
        stopHandshakeTimer();
        if (running && live() && tlsPending_) {
            const std::string message = tlsTimeoutMessage(tlsContext(), kTlsHandshakeSeconds);
            log_.writeTextLine(message);
            ui_.showText(message, MessageIcon::Error);
            requestEnd(false, true);
        }
    }
}

void Session::sendProxyLogin() {
    proxyPending_ = false;
    if (settings_.proxy_socks_enable) {
        const auto address = socksDestinationAddress(
            settings_.host_name,
            [this](const std::string& name) { return transport_.lookupIPv4(name); });
        if (!address) {
            ui_.showMessage(message::DnsLookupFailed, MessageIcon::Error);
            requestEnd(false, true);
            return;
        }
        const std::vector<uint8_t> request =
            socksConnectRequest(uint16_t(settings_.port), *address, settings_.proxy_syntax);
        sendWithLog(request.data(), request.size());
        socksReplyPending_ = true;
        return;
    }
    const std::vector<uint8_t> login =
        scriptedLoginText(settings_.proxy_syntax, settings_.host_name, settings_.port);
    for (const std::vector<uint8_t>& piece : splitScriptedLogin(login)) {
        sendWithLog(piece.data(), piece.size());
    }
    if (tlsSession_) {
        startTls();
    }
}

void Session::onData(const uint8_t* data, size_t length) {
    length = std::min(length, kReadSize);
    // Copied only when it must wait.
    if (busy()) {
        Event event(Event::Kind::Data, connection_);
        event.bytes.assign(data, data + length);
        waiting_.push_back(std::move(event));
        return;
    }
    Turn turn(*this);
    handleData(data, length);
}

void Session::handleData(const uint8_t* data, size_t length) {
    if (live() && length > 0) {
        receive(data, length);
    }
}

void Session::feed(const uint8_t* data, size_t length) {
    Turn turn(*this);
    if (!negotiation_) {
        negotiation_ = std::make_unique<netop>(settings_, static_cast<TelnetPeer&>(*this));
    }
    receive(data, length);
}

void Session::receive(const uint8_t* data, size_t length) {
    // The records of one read are rendered once, when it has been processed.
    RenderBatch batch(engine_);
    ++segmentsReceived_;
    if (received_) {
        received_();
    }
    log_.writeEntry(kTagReceived, data, length);

    std::vector<uint8_t> afterReply;
    if (socksReplyPending_) {
        const SocksReplyCheck reply = checkSocksReply(
            {data, length}, settings_.proxy_socks_enable != 0, socksReplyPending_, socksProgress_);
        if (reply.consumed) {
            if (!reply.complete) {
                return;
            }
            socksReplyPending_ = false;
            if (!reply.granted) {
                handleClosed();
                return;
            }
            if (tlsSession_) {
                startTls();
            } else if (sslActive()) {
                startSsl();
            }
            // Whatever followed the reply in the same read is the host speaking.
            afterReply = reply.hostData;
            data = afterReply.data();
            length = afterReply.size();
            if (length == 0) {
                return;
            }
        }
    }

    if (length == 1 && data[0] == telnet::IAC && ignoreLoneIac_) {
        return;
    }
    ignoreLoneIac_ = false;

    if (sslActive() && connected_) {
        receiveSsl(data, length);
        return;
    }
    processBytes(data, length);
    if (startTlsNow_ && !endRequest_) {
        // What the host sends next is its side of the handshake; the telnet
        // negotiation starts afresh inside TLS.
        startTlsNow_ = false;
        records_.clear();
        recordMode_ = false;
        negotiation_ = std::make_unique<netop>(settings_, static_cast<TelnetPeer&>(*this));
        startTls();
        return;
    }
    if (!recordMode_ && records_.size() > 0 && !endRequest_) {
        engine_.flushRender();
        lineMode_.write(records_.data(), records_.size(), engine_);
        records_.clear();
        ui_.repaint(Repaint::Incremental);
    }
}

void Session::processBytes(const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length && negotiation_ && !endRequest_ && !startTlsNow_; ++i) {
        // The bytes up to the next IAC are data: they go on in one piece.
        if (const size_t run = negotiation_->dataRun(data + i, length - i); run > 0) {
            records_.append(data + i, run);
            i += run - 1;
            continue;
        }
        switch (negotiation_->processByte(data[i])) {
            case TelnetResult::Consumed:
                break;
            case TelnetResult::Data:
                records_.append(data[i]);
                break;
            case TelnetResult::EndOfRecord: {
                const std::vector<uint8_t> record(records_.data(),
                                                  records_.data() + records_.size());
                records_.clear();
                deliverRecord(record.data(), record.size());
                break;
            }
        }
    }
}

void Session::receiveSsl(const uint8_t* data, size_t length) {
    if (sslInput_.size() + length > kSslInputSize) {
        sslInput_.clear();
        ui_.showText("SSL out of memory", MessageIcon::Error);
    }
    sslInput_.insert(sslInput_.end(), data, data + length);
    // Whole records only: a 5-byte header with the body length in bytes 3-4.
    constexpr size_t kHeader = 5;
    while (live() && sslInput_.size() > kHeader) {
        const size_t body = (size_t(sslInput_[3]) << 8) | sslInput_[4];
        if (body > kMaxReceivedFragment) {
            // Refused on its header: waiting for the body would only fill the buffer.
            const std::vector<uint8_t> header(sslInput_.begin(), sslInput_.begin() + kHeader);
            sslInput_.clear();
            ssl_.receiveRecord(header.data(), header.size());
            return;
        }
        if (sslInput_.size() < kHeader + body) {
            return;
        }
        const std::vector<uint8_t> record(sslInput_.begin(), sslInput_.begin() + kHeader + body);
        sslInput_.erase(sslInput_.begin(), sslInput_.begin() + kHeader + body);
        ssl_.receiveRecord(record.data(), record.size());
    }
}

void Session::plaintextReceived(const uint8_t* data, size_t length) {
    // Over SSL a record's bytes outside a 3270 record wait in the record
    // buffer; there is no line-mode flush.
    processBytes(data, length);
}

void Session::deliverRecord(const uint8_t* data, size_t length) {
    Turn turn(*this);
    ++recordsDelivered_;
    const bool pending = engine_.processInboundRecord(data, length) != 0;
    if (recordDelivered_) {
        recordDelivered_(length, pending);
    } else if (pending) {
        sendPendingRecord();
    }
}

void Session::sendPendingRecord() {
    Turn turn(*this);
    if (const auto record = takePendingRecord(engine_)) {
        send(record->data(), record->size(), recordMode_);
    }
}

void Session::sendTelnetCommand(uint8_t command) {
    Turn turn(*this);
    const uint8_t bytes[] = {telnet::IAC, command};
    send(bytes, sizeof bytes, false);
    ignoreLoneIac_ = true;
}

void Session::send(const uint8_t* data, size_t length, bool framing) {
    Turn turn(*this);
    if (endRequest_) {
        return;  // the connection is going
    }
    const std::vector<uint8_t> framed = frame(data, length, framing);
    if (!connected_) {
        if (offlineOutput_) {
            offlineOutput_(framed);
        }
        return;
    }
    if (output_.size() + framed.size() >= kOutputLimit) {
        ui_.showMessage(message::CannotSend, MessageIcon::Error);
        return;
    }
    if (sslActive()) {
        ssl_.send(framed.data(), framed.size());
        return;
    }
    output_.insert(output_.end(), framed.begin(), framed.end());
    // During a TLS handshake the output waits for the encrypted connection.
    if (!tlsPending_) {
        flushOutput();
    }
}

void Session::flushOutput() {
    if (output_.empty()) {
        return;
    }
    log_.writeEntry(kTagSent, output_.data(), output_.size());
    const long accepted = transport_.write(output_.data(), output_.size());
    // A failed send keeps every pending byte for the next one.
    if (accepted > 0) {
        output_.erase(output_.begin(),
                      output_.begin() + std::min<size_t>(accepted, output_.size()));
    }
}

void Session::sendWithLog(const uint8_t* data, size_t length) {
    if (endRequest_) {
        return;
    }
    log_.writeEntry(kTagSent, data, length);
    transport_.write(data, length);
}

void Session::recordModeOn() {
    // Text that came before the switch in the same read is still line-mode
    // text: it is drawn, not taken as the head of the first record.
    if (!recordMode_ && !records_.empty()) {
        engine_.flushRender();
        lineMode_.write(records_.data(), records_.size(), engine_);
        records_.clear();
        ui_.repaint(Repaint::Incremental);
    }
    recordMode_ = true;
}

void Session::sendUnframed(const uint8_t* data, size_t length) {
    send(data, length, false);
}

void Session::traceLine(std::string_view text) {
    engine_.flushRender();
    lineMode_.write(reinterpret_cast<const uint8_t*>(text.data()), text.size(), engine_);
    ui_.repaint(Repaint::Incremental);
}

bool Session::startTlsAllowed() {
    return settings_.starttls != 0 && live() && !tlsSession_ && !sslActive() && proxyStepDone();
}

void Session::startTlsFollows() {
    startTlsNow_ = true;
}

TlsContext Session::tlsContext() const {
    return {host_, port_, settings_.tls_min_version, settings_.tls_certfile};
}

void Session::stopHandshakeTimer() {
    if (handshakeTimer_) {
        handshakeTimer_ = false;
        ui_.stopTimer(timer::TlsHandshake);
    }
}

void Session::startTls() {
    tlsSession_ = true;
    tlsPending_ = true;
    TlsOptions options;
    options.host = host_;
    options.caFile = settings_.tls_cafile;
    options.certFile = settings_.tls_certfile;
    options.keyFile = settings_.tls_keyfile;
    options.minVersion = settings_.tls_min_version;
    log_.writeTextLine("TLS handshake with " + host_ + " port " + std::to_string(port_) +
                       ", trying " + tlsVersionsTried(options.minVersion));
    ui_.startTimer(timer::TlsHandshake, kTlsHandshakeSeconds * 1000);
    handshakeTimer_ = true;
    transport_.startTls(options);
}

void Session::onTlsHandshake(const TlsHandshake& handshake) {
    Event event(Event::Kind::TlsHandshake, connection_);
    event.handshake = std::make_shared<const TlsHandshake>(handshake);
    take(std::move(event));
}

void Session::onTlsFailed(const TlsFailureFacts& facts) {
    Event event(Event::Kind::TlsFailed, connection_);
    event.failure = std::make_shared<const TlsFailureFacts>(facts);
    take(std::move(event));
}

void Session::handleTlsHandshake(const TlsHandshake& handshake) {
    if (!live() || !tlsPending_) {
        return;
    }
    stopHandshakeTimer();
    const CertificateSummary& certificate = handshake.certificate;
    log_.writeTextLine("TLS " + handshake.version + " " + handshake.cipher);
    if (handshake.lowSecurityLevel) {
        log_.writeTextLine("TLS security level lowered for a version before TLS 1.2");
    }
    log_.writeTextLine("TLS certificate subject: " + certificate.subject);
    log_.writeTextLine("TLS certificate issuer: " + certificate.issuer);
    log_.writeTextLine("TLS certificate SHA-256: " + certificate.fingerprint);
    const std::optional<std::string> verification = decideTrust(handshake);
    if (!verification) {
        log_.writeTextLine("TLS certificate refused");
        requestEnd(false, true);
        return;
    }
    log_.writeTextLine("TLS certificate " + *verification);
    acceptTls(handshake, *verification);
}

std::optional<std::string> Session::decideTrust(const TlsHandshake& handshake) {
    const std::string checkedName =
        settings_.tls_accept_name.empty() ? host_ : settings_.tls_accept_name;
    const bool nameCarried = certificateCarriesName(handshake.certificate.names, checkedName);
    TrustQuestion question;
    question.host = host_;
    question.port = port_;
    question.certificate = handshake.certificate;
    question.reasons = certificateReasons(handshake, checkedName, nameCarried);
    if (question.reasons.empty()) {
        return "verified";
    }
    std::string why;
    for (const std::string& reason : question.reasons) {
        why += " " + reason;
    }
    if (settings_.tls_verify == 0) {
        return "not checked (tls_verify 0):" + why;
    }
    const std::string& fingerprint = handshake.certificate.fingerprint;
    for (const std::string& trusted : trustedForRun_) {
        if (trusted == fingerprint) {
            return "trusted for this run by its fingerprint:" + why;
        }
    }
    const auto stored = trustedFingerprint(settings_.tls_trust, host_, port_);
    if (stored == fingerprint) {
        return "trusted always by the user:" + why;
    }
    question.changed = stored.has_value();
    question.diagnosis = untrustedCertificateDiagnosis(question, handshake, nameCarried);
    const TrustAnswer answer = ui_.askCertificateTrust(question);
    // The session may have ended while the question was open.
    if (!live()) {
        return std::nullopt;
    }
    switch (answer) {
        case TrustAnswer::ConnectOnce:
            return "accepted this time by the user:" + why;
        case TrustAnswer::AlwaysTrust:
            settings_.tls_trust =
                withTrustedFingerprint(settings_.tls_trust, host_, port_, fingerprint);
            return "trusted always by the user:" + why;
        case TrustAnswer::Cancel:
            break;
    }
    return std::nullopt;
}

void Session::acceptTls(const TlsHandshake& handshake, const std::string& verification) {
    tlsPending_ = false;
    tlsStatus_ = TlsStatus{handshake, verification};
    transport_.releaseTls();
    flushOutput();
    ui_.repaint(Repaint::Full);
}

void Session::handleTlsFailed(const TlsFailureFacts& facts) {
    if (!live() || !tlsSession_) {
        return;
    }
    stopHandshakeTimer();
    const std::string message = tlsFailureMessage(facts, tlsContext());
    log_.writeTextLine(message);
    ui_.showText(message, MessageIcon::Error);
    requestEnd(false, true);
}

}  // namespace kestrel
