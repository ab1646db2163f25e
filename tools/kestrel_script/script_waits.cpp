// The waits of the headless terminal: wait, wait-for, wait-for-at,
// wait-unlock and wait-disconnect. Each ends on what the host does, never on
// how fast it does it; its time limit only keeps a script from hanging.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mapping/display_charset.h"
#include "script_commands.h"

namespace kestrel {
namespace {

constexpr long kDefaultWaitSeconds = 30;
// Line-mode text has no end marker: it counts as complete after this long
// without more of it.
constexpr long kSettleMilliseconds = 300;

// SECONDS as milliseconds; FALLBACK seconds when empty; -1 when not a number.
long parseSeconds(const std::string& seconds, long fallback) {
    if (seconds.find_first_not_of(" \t") == std::string::npos) {
        return fallback * 1000;
    }
    char* end = nullptr;
    const double value = std::strtod(seconds.c_str(), &end);
    const bool trailing = std::string(end).find_first_not_of(" \t") != std::string::npos;
    if (end == seconds.c_str() || trailing || value < 0 || value > 86400) {
        return -1;
    }
    return long(value * 1000);
}

// The answer of a wait that ran out after MILLISECONDS.
std::string timedOut(long milliseconds) {
    char text[40];
    std::snprintf(text, sizeof text, "timeout after %g s", double(milliseconds) / 1000);
    return text;
}

// TEXT with a last word that is a number taken off as the time limit (in
// milliseconds); the default limit otherwise.
long takeLimit(std::string& text) {
    const size_t blank = text.find_last_of(' ');
    if (blank != std::string::npos) {
        const std::string last = text.substr(blank + 1);
        if (!last.empty() && last.find_first_not_of("0123456789.") == std::string::npos) {
            const long given = parseSeconds(last, kDefaultWaitSeconds);
            if (given >= 0) {
                text.resize(blank);
                return given;
            }
        }
    }
    return kDefaultWaitSeconds * 1000;
}

// Characters of UTF-8 TEXT: each display character becomes one.
int characterCount(const std::string& text) {
    return int(std::count_if(text.begin(), text.end(),
                             [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string ScriptCommands::wait(const std::string& seconds) {
    const long limit = parseSeconds(seconds, kDefaultWaitSeconds);
    if (limit < 0) {
        return "not a number: " + seconds;
    }
    Session& session = terminal_.session;
    const vt& engine = terminal_.engine;
    // In record mode the host is done when it unlocks the keyboard. Before
    // that, a host that has begun the telnet negotiation is on its way to
    // record mode, however long a step takes, and is waited for; an SSL or
    // TLS handshake draws nothing and is waited for too. Only text drawn in
    // line mode, which marks no end of itself, counts as done once it has
    // settled. After connect nothing counts until the host's first record (or
    // line-mode text): the keyboard may still be unlocked from before.
    uint64_t seen = session.segmentsReceived();
    QDeadlineTimer quiet(kSettleMilliseconds);
    const bool done = processEventsUntil(
        [&] {
            if (session.segmentsReceived() != seen) {
                seen = session.segmentsReceived();
                quiet.setRemainingTime(kSettleMilliseconds);
            }
            if (!session.connected()) {
                return true;
            }
            if (session.tlsHandshaking()) {
                return false;
            }
            const auto ready = [&] {
                // A playback that waits on the locked keyboard goes on after
                // the host's answer: done once it has ended.
                return engine.keyboardUnlocked != 0 && !terminal_.macros.playing();
            };
            if (afterConnect_) {
                if (terminal_.session.recordsDelivered() != recordsAtCommand_) {
                    return ready();
                }
            } else if (seen == segmentsAtCommand_) {
                return false;
            } else if (session.recordMode()) {
                return ready();
            }
            if (session.recordMode() || session.hostNegotiated()) {
                return false;
            }
            return terminal_.lineMode.bytesWritten() != lineTextAtCommand_ && quiet.hasExpired();
        },
        limit);
    if (!session.connected()) {
        return "disconnected";
    }
    return done ? "" : timedOut(limit);
}

std::string ScriptCommands::waitFor(const std::string& rest) {
    std::string text = rest;
    const long limit = takeLimit(text);
    if (text.empty()) {
        return "no text";
    }
    return waitUntil(
        [&] {
            for (int row = 1; row <= terminal_.engine.rows(); ++row) {
                const std::string shown =
                    displayToUtf8(terminal_.image.rowText(row), terminal_.settings.font_charset);
                if (shown.find(text) != std::string::npos) {
                    return true;
                }
            }
            return false;
        },
        limit);
}

std::string ScriptCommands::waitForAt(const std::string& rest) {
    int row = 0;
    int column = 0;
    int consumed = 0;
    // TEXT is what follows the one blank after COL, blanks included.
    if (std::sscanf(rest.c_str(), "%d %d%n", &row, &column, &consumed) != 2 ||
        rest.size() <= size_t(consumed) + 1 || rest[consumed] != ' ') {
        return "expected ROW COL TEXT";
    }
    std::string text = rest.substr(consumed + 1);
    const long limit = takeLimit(text);
    if (text.empty()) {
        return "no text";
    }
    if (row < 1 || column < 1 || column > vt::kColumns) {
        return "outside the screen";
    }
    // The screen may change its size while the wait runs: a place beyond the
    // screen now may lie on it later.
    const int length = characterCount(text);
    return waitUntil([&] { return screenText(row, column, length) == text; }, limit);
}

std::string ScriptCommands::waitUnlock(const std::string& seconds) {
    const long limit = parseSeconds(seconds, kDefaultWaitSeconds);
    if (limit < 0) {
        return "not a number: " + seconds;
    }
    // As for typing: only in record mode can the keyboard be locked.
    return waitUntil(
        [&] { return !terminal_.session.recordMode() || terminal_.engine.keyboardUnlocked != 0; },
        limit);
}

std::string ScriptCommands::waitDisconnect(const std::string& seconds) {
    const long limit = parseSeconds(seconds, kDefaultWaitSeconds);
    if (limit < 0) {
        return "not a number: " + seconds;
    }
    const Session& session = terminal_.session;
    const bool done =
        processEventsUntil([&] { return !session.connected() && !session.requesting(); }, limit);
    return done ? "" : timedOut(limit);
}

std::string ScriptCommands::waitUntil(const std::function<bool()>& condition, long milliseconds) {
    // A session that has ended changes the screen no more.
    const Session& session = terminal_.session;
    processEventsUntil([&] { return condition() || !session.connected(); }, milliseconds);
    if (condition()) {
        return "";
    }
    return session.connected() ? timedOut(milliseconds) : "disconnected";
}

bool ScriptCommands::processEventsUntil(const std::function<bool()>& done, long milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired() || ui_.exitRequested) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        int(std::min<qint64>(50, deadline.remainingTime())));
    }
    return true;
}

}  // namespace kestrel
