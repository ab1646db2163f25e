#include "demo_host/start_tls.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "demo_host/telnet_server.h"

namespace kestrel::demo_host {

namespace {

constexpr uint8_t kWillStartTls[] = {kIac, kWill, kOptionStartTls};
constexpr uint8_t kWontStartTls[] = {kIac, kWont, kOptionStartTls};
constexpr uint8_t kFollows[] = {kIac, kSb, kOptionStartTls, kStartTlsFollows, kIac, kSe};

// HELD is EXPECTED so far (a prefix of it, or all of it).
bool startsAs(const std::vector<uint8_t>& held, std::span<const uint8_t> expected) {
    return held.size() <= expected.size() && std::equal(held.begin(), held.end(), expected.begin());
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (const uint8_t b : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, text.empty() ? "%02x" : " %02x", b);
        text += digits;
    }
    return text;
}

}  // namespace

void StartTlsOffer::start() {
    output_.insert(output_.end(), {kIac, kDo, kOptionStartTls});
    log_.push_back("starttls offered");
}

void StartTlsOffer::decide(Outcome outcome, std::string line) {
    outcome_ = outcome;
    log_.push_back(std::move(line));
}

StartTlsOffer::Outcome StartTlsOffer::receive(std::span<const uint8_t> bytes) {
    size_t i = 0;
    for (; i < bytes.size() && outcome_ == Outcome::Waiting; ++i) {
        held_.push_back(bytes[i]);
        if (phase_ == Phase::Offered) {
            if (std::ranges::equal(held_, kWillStartTls)) {
                output_.insert(output_.end(), std::begin(kFollows), std::end(kFollows));
                log_.push_back("starttls accepted, sent FOLLOWS");
                phase_ = Phase::Agreed;
                held_.clear();
            } else if (std::ranges::equal(held_, kWontStartTls)) {
                decide(Outcome::Clear, "starttls refused, going on in clear");
                held_.clear();
            } else if (!startsAs(held_, kWillStartTls) && !startsAs(held_, kWontStartTls)) {
                // Not an answer: these bytes open the telnet session in clear.
                decide(Outcome::Clear,
                       "starttls not answered (client sent " + hex(held_) + "), going on in clear");
                remainder_ = std::move(held_);
                held_.clear();
            }
        } else if (std::ranges::equal(held_, kFollows)) {
            decide(Outcome::Tls, "starttls follows, starting the tls handshake");
            held_.clear();
        } else if (!startsAs(held_, kFollows)) {
            decide(Outcome::Broken,
                   "client sent " + hex(held_) + " in place of starttls FOLLOWS; closing");
            held_.clear();
        }
    }
    if (outcome_ != Outcome::Waiting) {
        remainder_.insert(remainder_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                          bytes.end());
    }
    return outcome_;
}

std::vector<uint8_t> StartTlsOffer::takeOutput() {
    std::vector<uint8_t> out;
    out.swap(output_);
    return out;
}

std::vector<uint8_t> StartTlsOffer::takeRemainder() {
    std::vector<uint8_t> out;
    out.swap(remainder_);
    return out;
}

std::vector<std::string> StartTlsOffer::takeLog() {
    std::vector<std::string> lines;
    lines.swap(log_);
    return lines;
}

}  // namespace kestrel::demo_host
