// The host side of the telnet START_TLS option (RFC 2946), up to the moment
// the TLS handshake begins: IAC DO START_TLS; on IAC WILL START_TLS, IAC SB
// START_TLS FOLLOWS IAC SE; on the client's FOLLOWS, TLS. A client that refuses,
// or answers with anything else, goes on in clear. Bytes in, bytes and log
// lines out; no socket, no TLS.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrel::demo_host {

inline constexpr uint8_t kOptionStartTls = 46;
inline constexpr uint8_t kStartTlsFollows = 1;

class StartTlsOffer {
  public:
    enum class Outcome {
        Waiting,  // the client has not decided yet
        Tls,      // both sides sent FOLLOWS: the next byte from the client is TLS
        Clear,    // no TLS: the usual telnet negotiation runs in clear
        Broken,   // the client agreed and then sent something other than FOLLOWS
    };

    // Sends IAC DO START_TLS.
    void start();
    // Reads client bytes up to the outcome; what follows the deciding byte is
    // kept for takeRemainder, and so is every byte given once it is decided.
    Outcome receive(std::span<const uint8_t> bytes);
    Outcome outcome() const { return outcome_; }

    // Bytes for the client, taken once.
    std::vector<uint8_t> takeOutput();
    // Client bytes that belong to what comes after the offer: TLS records
    // after FOLLOWS, telnet bytes otherwise (with Clear, the bytes that were
    // not an answer are among them). Taken once.
    std::vector<uint8_t> takeRemainder();
    std::vector<std::string> takeLog();

  private:
    enum class Phase { Offered, Agreed };

    void decide(Outcome outcome, std::string line);

    Phase phase_ = Phase::Offered;
    Outcome outcome_ = Outcome::Waiting;
    std::vector<uint8_t> held_;  // the answer read so far, while it may still match
    std::vector<uint8_t> output_;
    std::vector<uint8_t> remainder_;
    std::vector<std::string> log_;
};

}  // namespace kestrel::demo_host
