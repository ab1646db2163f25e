// Host bytes through the telnet layer with the START_TLS option (RFC 2946) on
// offer: the host's DO, its SB START_TLS FOLLOWS in any shape, and the
// negotiation that starts afresh once TLS would begin. The first byte picks
// the trace and whether the terminal takes the offer. Aborts when FOLLOWS is
// answered without having been agreed, or the option is agreed while refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "net/netop.h"

namespace {

using kestrel::telnet::IAC;

struct Peer : kestrel::TelnetPeer {
    void sendUnframed(const uint8_t* data, size_t length) override {
        sent.insert(sent.end(), data, data + length);
    }
    void traceLine(std::string_view text) override { traced += text.size(); }
    void recordModeOn() override {}
    bool startTlsAllowed() override { return allowed; }
    void startTlsFollows() override { follows = true; }

    bool allowed = false;
    bool follows = false;
    std::vector<uint8_t> sent;
    size_t traced = 0;
};

bool endsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tail) {
    return bytes.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), bytes.end() - tail.size());
}

bool contains(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    kestrel::Settings settings;
    settings.show_negotiation = data[0] & 1;
    Peer peer;
    peer.allowed = data[0] & 2;
    auto telnet = std::make_unique<kestrel::netop>(settings, peer);
    const std::vector<uint8_t> will = {IAC, kestrel::telnet::WILL, kestrel::telnet::OptionStartTls};
    const std::vector<uint8_t> follows = {
        IAC, kestrel::telnet::SB, kestrel::telnet::OptionStartTls, kestrel::telnet::StartTlsFollows,
        IAC, kestrel::telnet::SE};
    size_t agreedAt = 0;  // where in the sent bytes this netop's exchange began
    for (size_t i = 1; i < size; ++i) {
        telnet->processByte(data[i]);
        const std::vector<uint8_t> sinceStart(peer.sent.begin() + agreedAt, peer.sent.end());
        if (!peer.allowed && (contains(sinceStart, will) || contains(sinceStart, follows))) {
            std::abort();  // the option was refused: no WILL, no FOLLOWS
        }
        if (peer.follows) {
            // FOLLOWS goes out once, last, after this netop agreed to the option.
            if (!peer.allowed || !endsWith(peer.sent, follows) || !contains(sinceStart, will)) {
                std::abort();
            }
            // TLS would start here; the negotiation begins again inside it.
            peer.follows = false;
            telnet = std::make_unique<kestrel::netop>(settings, peer);
            agreedAt = peer.sent.size();
        }
    }
    return 0;
}
