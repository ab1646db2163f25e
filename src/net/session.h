// Session: the one host connection of the terminal — connect and disconnect,
// the receive path through the telnet layer into the engine, the send path
// with its output buffer, keep-alive, the proxy step, reconnect and exit.
//
// It runs on the event loop's thread; the platform reports the connection's
// events through the on...() entries and timer ticks through onTimer().
//
// The session takes one event at a time. A call into it may let the event
// loop run (a message box waits for the user); a notification that arrives
// meanwhile waits, in order, until the call has returned, and one that
// belongs to a connection that has ended by then is dropped. An end of the
// session asked for in the middle of a call (a fatal SSL alert, a refused
// SOCKS request, the host's close) takes effect once that call has returned,
// so no layer of the session (telnet, SSL) is destroyed while it runs; until
// then the rest of the call reads and sends nothing more.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "engine/vt.h"
#include "log/traffic_log.h"
#include "net/line_mode_display.h"
#include "net/netop.h"
#include "net/proxy_login.h"
#include "net/record_buffer.h"
#include "net/tls_diagnosis.h"
#include "net/tls_types.h"
#include "net/transport.h"
#include "platform/user_interface.h"
#include "ssl/ssl_client.h"

namespace kestrel {

enum class ConnectionState { Offline, Request, Online, OnlineSsl, OnlineTls };

// The text the status line shows for a connection state.
const char* connectionStateText(ConnectionState state);

// The view's timers that the session starts.
namespace timer {
constexpr int ProxyLogin = 1;
constexpr int Blink = 4;
constexpr int KeepAlive = 8;
constexpr int TlsHandshake = 16;
}  // namespace timer

// The TLS session of a connection, for the user to inspect.
struct TlsStatus {
    TlsHandshake handshake;
    // "verified", or how the certificate came to be accepted all the same.
    std::string verification;
};

class Session : private TelnetPeer, private SslPeer {
  public:
    static constexpr size_t kOutputBufferSize = 20000;
    static constexpr size_t kReadSize = 20000;
    static constexpr size_t kSslInputSize = 65535;

    Session(Settings& settings, vt& engine, LineModeDisplay& lineMode, TrafficLog& log,
            Transport& transport, UserInterface& ui);
    ~Session() override;

    // Runs once, before the first connection of the run (loads the mapping files).
    void setBeforeFirstConnect(std::function<void()> action) { beforeFirstConnect_ = action; }
    // Runs that action now unless it has run in this run, as the Keyboard
    // Mapping window needs the files before any connection.
    void loadFilesOnce();
    // The files were read by other means (the mapping-files dialog): the first
    // connection does not read them again.
    void noteFilesLoaded() { filesLoaded_ = true; }
    // Receives what would be sent while no connection is up (the headless
    // terminal prints it); without it such output is dropped.
    void setOfflineOutput(std::function<void(const std::vector<uint8_t>&)> output) {
        offlineOutput_ = output;
    }

    // The Connect command with HOSTTEXT as entered ("name", "name:port").
    void connectCommand(const std::string& hostText);
    // Connects to HOST and PORT (through the proxy when one is set). False when
    // the attempt failed at once; otherwise the outcome follows.
    bool connect(const std::string& host, int port);
    // The Disconnect command.
    void disconnectCommand();
    // Ends the session; then reconnects when RECONNECT is set, or exits when
    // the settings ask for it and QUIET is not set. From outside the session it
    // takes effect at once.
    void disconnect(bool reconnect, bool quiet);
    // The user aborts a connect that is waiting.
    void abortConnect();
    // Starts the connection at start-up when the settings ask for it; only once.
    void autoConnectCheck();

    // Sends DATA to the host, framed as a 3270 record when FRAMING is set.
    void send(const uint8_t* data, size_t length, bool framing);
    // Takes the engine's pending inbound record and sends it, framed while in
    // record mode.
    void sendPendingRecord();
    // Sends IAC and COMMAND (BRK for ATTN, IP for SYSREQ) unframed, and drops
    // a lone IAC the host may answer with.
    void sendTelnetCommand(uint8_t command);
    // Runs at every connect, before anything else (the automatic login may run
    // again on the new connection).
    void setConnecting(std::function<void()> action) { connecting_ = action; }
    // Called for each read from the host, before it is processed.
    void setReceived(std::function<void()> handler) { received_ = handler; }
    // Called after each record the engine took, with its length and whether
    // the engine has a reply pending; without it a pending reply is sent.
    void setRecordDelivered(std::function<void(size_t length, bool pending)> handler) {
        recordDelivered_ = handler;
    }

    // Notifications from the transport and the timers. Each is taken in turn
    // (see above).
    void onConnected();
    void onConnectFailed();
    void onData(const uint8_t* data, size_t length);
    void onClosed();
    void onTimer(int id);
    void onTlsHandshake(const TlsHandshake& handshake);
    void onTlsFailed(const TlsFailureFacts& facts);

    // Bytes handed to the receive path as if they had been read, whether or
    // not a connection is up.
    void feed(const uint8_t* data, size_t length);
    // Hands one complete record to the engine, as the end of a record does.
    void deliverRecord(const uint8_t* data, size_t length);

    ConnectionState state() const;
    bool connected() const { return connected_; }
    bool requesting() const { return requesting_; }
    bool recordMode() const { return recordMode_; }
    void setRecordMode(bool on) { recordMode_ = on; }
    // The proxy step is done: no login waiting and no SOCKS reply awaited.
    bool proxyStepDone() const { return !proxyPending_ && !socksReplyPending_; }
    // A TLS handshake is running, or its certificate awaits a decision.
    bool tlsHandshaking() const { return tlsPending_; }
    // The TLS session while TLS is up.
    const std::optional<TlsStatus>& tls() const { return tlsStatus_; }
    // Accepts the certificate with FINGERPRINT (normalized) for the rest of
    // the run, whatever its faults.
    void trustForRun(const std::string& fingerprint) { trustedForRun_.push_back(fingerprint); }
    // How many received segments have been processed so far.
    uint64_t segmentsReceived() const { return segmentsReceived_; }
    // How many records have reached the engine so far.
    uint64_t recordsDelivered() const { return recordsDelivered_; }
    // The host of this connection has begun the telnet negotiation.
    bool hostNegotiated() const { return negotiation_ && negotiation_->hostNegotiated(); }
    // Set by the engine before it sends IAC BRK or IAC IP.
    void ignoreLoneIac() { ignoreLoneIac_ = true; }

  private:
    class Turn;
    // A notification that arrived while the session was busy.
    struct Event {
        enum class Kind { Connected, ConnectFailed, Data, Closed, Timer, TlsHandshake, TlsFailed };
        Event(Kind kind, unsigned connection) : kind(kind), connection(connection) {}
        Kind kind;
        unsigned connection;  // the connection it belongs to
        int timer = 0;
        std::vector<uint8_t> bytes;
        std::shared_ptr<const TlsHandshake> handshake;
        std::shared_ptr<const TlsFailureFacts> failure;
    };
    struct EndRequest {
        bool reconnect;
        bool quiet;
    };

    bool busy() const { return depth_ > 0; }
    // Connected, and no end asked for.
    bool live() const { return connected_ && !endRequest_; }
    // Runs the end asked for and the notifications that waited, once the
    // outermost call has returned.
    void runWaiting();
    // Handles EVENT now, or once the session is no longer busy.
    void take(Event event);
    void dispatch(Event& event);
    void requestEnd(bool reconnect, bool quiet);

    void handleConnected();
    void handleConnectFailed();
    void handleData(const uint8_t* data, size_t length);
    void handleClosed();
    void handleTimer(int id);
    void handleTlsHandshake(const TlsHandshake& handshake);
    void handleTlsFailed(const TlsFailureFacts& facts);

    // TelnetPeer
    void sendUnframed(const uint8_t* data, size_t length) override;
    void traceLine(std::string_view text) override;
    void recordModeOn() override;
    bool startTlsAllowed() override;
    void startTlsFollows() override;

    // SslPeer
    void sendRecord(const uint8_t* data, size_t length) override { sendWithLog(data, length); }
    void plaintextReceived(const uint8_t* data, size_t length) override;
    void endSession() override;

    void receive(const uint8_t* data, size_t length);
    // Telnet processing and record assembly of received bytes.
    void processBytes(const uint8_t* data, size_t length);
    // Collects whole SSL records and hands them to the SSL client.
    void receiveSsl(const uint8_t* data, size_t length);
    void startSsl();
    // SSL 3.0 runs on this connection: the setting is on and TLS is not.
    bool sslActive() const { return settings_.ssl != 0 && !tlsSession_; }
    void startTls();
    void stopHandshakeTimer();
    // Goes on with the encrypted connection whose certificate was accepted.
    void acceptTls(const TlsHandshake& handshake, const std::string& verification);
    // How the certificate of HANDSHAKE is accepted all the same ("trusted for
    // this run", …), or nothing when the session must end.
    std::optional<std::string> decideTrust(const TlsHandshake& handshake);
    TlsContext tlsContext() const;
    void sendWithLog(const uint8_t* data, size_t length);
    void flushOutput();
    void sendProxyLogin();
    // The common end of every session: closes the connection, forgets its
    // state, and reconnects or exits.
    void endConnection(bool reconnect, bool quiet);
    void addToHistory(const std::string& hostText);

    Settings& settings_;
    vt& engine_;
    LineModeDisplay& lineMode_;
    TrafficLog& log_;
    Transport& transport_;
    UserInterface& ui_;
    std::function<void()> beforeFirstConnect_;
    std::function<void(const std::vector<uint8_t>&)> offlineOutput_;
    std::function<void(size_t, bool)> recordDelivered_;
    std::function<void()> connecting_;
    std::function<void()> received_;

    std::unique_ptr<netop> negotiation_;
    SslClient ssl_;
    std::vector<uint8_t> sslInput_;
    RecordBuffer records_;
    std::vector<uint8_t> output_;
    bool connected_ = false;
    bool requesting_ = false;
    bool abortDone_ = false;
    bool proxyPending_ = false;
    bool socksReplyPending_ = false;
    SocksReplyProgress socksProgress_;
    bool ignoreLoneIac_ = false;
    bool startupConnectPending_ = true;
    bool recordMode_ = false;
    bool filesLoaded_ = false;
    uint64_t segmentsReceived_ = 0;
    uint64_t recordsDelivered_ = 0;

    // The host and port of this connection, as connect was given them.
    std::string host_;
    int port_ = 0;
    // TLS is used on this connection (from the start, or after START_TLS).
    bool tlsSession_ = false;
    // The handshake runs or its certificate awaits a decision.
    bool tlsPending_ = false;
    bool handshakeTimer_ = false;
    // The host's START_TLS FOLLOWS was answered; the handshake starts once
    // the bytes before it have been processed.
    bool startTlsNow_ = false;
    std::optional<TlsStatus> tlsStatus_;
    std::vector<std::string> trustedForRun_;

    int depth_ = 0;            // calls into the session now on the stack
    unsigned connection_ = 0;  // counts connections opened and closed
    std::deque<Event> waiting_;
    std::optional<EndRequest> endRequest_;
};

}  // namespace kestrel
