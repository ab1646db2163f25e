// kestrel-demo-host: a small TN3270 server with a logon panel, a menu, an echo
// panel and a status panel, for trying the terminal and for end-to-end tests.
//
//   kestrel-demo-host [-port N] [-bind ADDRESS] [-once] [-query-wait SECONDS]
//                     [-tls CERT KEY | -starttls CERT KEY]
//
// Listens on 127.0.0.1 port 3270 unless told otherwise (-port 0 picks a free
// port), prints "listening on PORT" when ready, serves any number of clients in
// one poll loop, and logs one line per client event to standard error. -once
// ends it when the first client has gone; SIGTERM or SIGINT end it at any time.
// A client that does not answer the query for its display within -query-wait
// seconds (default 2) gets the panels all the same.
//
// -tls runs every connection inside TLS (1.2 or 1.3) with the PEM certificate
// chain CERT and its key KEY. -starttls offers TLS with the telnet START_TLS
// option instead: a client that accepts gets the TLS handshake on the same
// connection and then the whole telnet negotiation afresh inside it; one that
// refuses, or answers with anything else, is served in clear. A client whose
// handshake fails is closed. A certificate or key that cannot be used ends the
// program before it listens.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "demo_host/demo_session.h"
#include "demo_host/ebcdic_037.h"
#include "demo_host/start_tls.h"
#include "demo_host/tls_channel.h"

using kestrel::demo_host::DemoSession;
using kestrel::demo_host::StartTlsOffer;
using kestrel::demo_host::TlsChannel;
using kestrel::demo_host::TlsContext;

namespace {

constexpr size_t kMaxClients = 64;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(signalPipe[1], &byte, 1);
    errno = saved;
}

enum class TlsMode { None, Direct, StartTls };

struct Options {
    int port = 3270;
    std::string bind = "127.0.0.1";
    bool once = false;
    DemoSession::Clock::duration queryWait = DemoSession::kQueryReplyWait;
    TlsMode tls = TlsMode::None;
    std::string cert;
    std::string key;
};

int usage(const char* problem) {
    std::fprintf(stderr,
                 "kestrel-demo-host: %s\nusage: kestrel-demo-host [-port N] [-bind ADDRESS] "
                 "[-once] [-query-wait SECONDS]\n"
                 "                         [-tls CERT KEY | -starttls CERT KEY]\n",
                 problem);
    return 2;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-once") {
            options.once = true;
            continue;
        }
        if (option == "-tls" || option == "-starttls") {
            if (options.tls != TlsMode::None) {
                problem = "only one of -tls and -starttls, once";
                return false;
            }
            if (i + 2 >= argc) {
                problem = "option " + option + " needs a certificate file and a key file";
                return false;
            }
            options.tls = option == "-tls" ? TlsMode::Direct : TlsMode::StartTls;
            options.cert = argv[++i];
            options.key = argv[++i];
            continue;
        }
        if (option != "-port" && option != "-bind" && option != "-query-wait") {
            problem = "unknown option " + option;
            return false;
        }
        if (i + 1 >= argc) {
            problem = "option " + option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (option == "-bind") {
            options.bind = value;
            continue;
        }
        char* end = nullptr;
        errno = 0;
        if (option == "-query-wait") {
            const long seconds = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || errno != 0 || seconds < 0 || seconds > 86400) {
                problem = "-query-wait takes a number of seconds from 0 to 86400";
                return false;
            }
            options.queryWait = std::chrono::seconds(seconds);
            continue;
        }
        const long port = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno != 0 || port < 0 || port > 65535) {
            problem = "-port takes a number from 0 to 65535";
            return false;
        }
        options.port = static_cast<int>(port);
    }
    return true;
}

void logLine(const std::string& line) {
    const std::string text = "kestrel-demo-host: " + line + "\n";
    std::fputs(text.c_str(), stderr);
}

bool setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

std::string peerName(const sockaddr_storage& address) {
    char host[NI_MAXHOST] = "?";
    char service[NI_MAXSERV] = "?";
    getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host,
                service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV);
    return std::string(host) + ":" + service;
}

// A listening socket on ADDRESS:PORT, or -1 with the reason logged.
int openListener(const Options& options, int& boundPort) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(options.port);
    if (const int rc = getaddrinfo(options.bind.c_str(), port.c_str(), &hints, &found); rc != 0) {
        logLine("cannot use address " + options.bind + ": " + gai_strerror(rc));
        return -1;
    }
    int fd = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    const int yes = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, 16) != 0 ||
        !setNonBlocking(fd)) {
        logLine("cannot listen on " + options.bind + " port " + port + ": " + std::strerror(errno));
        if (fd >= 0) {
            close(fd);
        }
        freeaddrinfo(found);
        return -1;
    }
    freeaddrinfo(found);
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    boundPort = local.ss_family == AF_INET6
                    ? ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port)
                    : ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
    return fd;
}

// What the whole program shares with each connection.
struct Host {
    Options options;
    std::unique_ptr<TlsContext> tls;  // with -tls or -starttls
};

struct Client {
    enum class Stage {
        Offer,      // -starttls: waiting for the client's answer
        Handshake,  // TLS handshake under way
        Session,    // the TN3270 session, in clear or inside TLS
    };

    int fd = -1;
    int id = 0;
    Stage stage = Stage::Session;
    StartTlsOffer offer;
    std::unique_ptr<TlsChannel> tls;
    DemoSession session;
    std::vector<uint8_t> output;  // bytes for the socket
    bool gone = false;            // closed by the client or by a socket error
    bool closing = false;         // to be closed once the output is sent
};

void logFor(const Client& client, const std::string& line) {
    logLine("client " + std::to_string(client.id) + ": " + line);
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

void startSession(Client& client, const Host& host, DemoSession::Clock::time_point now) {
    client.stage = Client::Stage::Session;
    client.session.setQueryReplyWait(host.options.queryWait);
    client.session.start(now);
}

// Follows the TLS channel: the end of the handshake starts the session, and
// what it decrypted goes to the session; a failure closes the connection.
void followTls(Client& client, const Host& host, DemoSession::Clock::time_point now) {
    if (!client.tls || client.closing || client.gone) {
        return;
    }
    TlsChannel& tls = *client.tls;
    if (client.stage == Client::Stage::Handshake) {
        if (tls.state() == TlsChannel::State::Failed) {
            logFor(client, "tls handshake failed: " + tls.failure());
            client.closing = true;
            return;
        }
        if (tls.state() == TlsChannel::State::Handshake) {
            return;
        }
        logFor(client, "tls " + tls.description());
        startSession(client, host, now);
    }
    if (const std::vector<uint8_t> plaintext = tls.takePlaintext(); !plaintext.empty()) {
        client.session.receive(plaintext, now);
    }
    if (tls.state() == TlsChannel::State::Closed) {
        logFor(client, "disconnected");
        client.gone = true;
    } else if (tls.state() == TlsChannel::State::Failed) {
        logFor(client, "tls failed: " + tls.failure());
        client.closing = true;
    }
}

// Hands bytes from the socket to what the connection is at: the START_TLS
// offer, the TLS channel or the session.
void deliver(Client& client, std::span<const uint8_t> bytes, const Host& host,
             DemoSession::Clock::time_point now) {
    if (client.closing) {
        return;
    }
    if (client.stage == Client::Stage::Offer) {
        const StartTlsOffer::Outcome outcome = client.offer.receive(bytes);
        for (const std::string& line : client.offer.takeLog()) {
            logFor(client, line);
        }
        append(client.output, client.offer.takeOutput());
        switch (outcome) {
            case StartTlsOffer::Outcome::Waiting:
                return;
            case StartTlsOffer::Outcome::Broken:
                client.closing = true;
                return;
            case StartTlsOffer::Outcome::Tls:
                client.stage = Client::Stage::Handshake;
                client.tls = std::make_unique<TlsChannel>(*host.tls);
                break;
            case StartTlsOffer::Outcome::Clear:
                startSession(client, host, now);
                break;
        }
        deliver(client, client.offer.takeRemainder(), host, now);
        return;
    }
    if (client.tls) {
        client.tls->receive(bytes);
        followTls(client, host, now);
    } else {
        client.session.receive(bytes, now);
    }
}

// Moves the session's output and log out; writes what the socket takes.
void flush(Client& client, const Host& host, DemoSession::Clock::time_point now) {
    for (const std::string& line : client.session.takeLog()) {
        logFor(client, line);
    }
    const std::vector<uint8_t> more = client.session.takeOutput();
    if (client.tls) {
        client.tls->send(more);
        if (client.session.finished()) {
            client.tls->shutdown();
        }
        followTls(client, host, now);
        append(client.output, client.tls->takeCiphertext());
    } else {
        append(client.output, more);
    }
    while (!client.output.empty() && !client.gone) {
        const ssize_t sent =
            send(client.fd, client.output.data(), client.output.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                logFor(client, std::string("send failed: ") + std::strerror(errno));
                client.gone = true;
            }
            break;
        }
        client.output.erase(client.output.begin(), client.output.begin() + sent);
    }
}

// Reads what the client sent and hands it on.
void readFrom(Client& client, const Host& host, DemoSession::Clock::time_point now) {
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t got = recv(client.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            deliver(client, {buffer, static_cast<size_t>(got)}, host, now);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            logFor(client, "disconnected");
            client.gone = true;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            logFor(client, std::string("receive failed: ") + std::strerror(errno));
            client.gone = true;
        }
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Host host;
    const Options& options = host.options;
    std::string problem;
    if (!parseOptions(argc, argv, host.options, problem)) {
        return usage(problem.c_str());
    }
    if (options.tls != TlsMode::None) {
        host.tls = TlsContext::load(options.cert, options.key, problem);
        if (!host.tls) {
            logLine(problem);
            return 2;
        }
    }
    if (!kestrel::demo_host::ebcdicAvailable()) {
        logLine("the C library's iconv has no IBM037 conversion");
        return 1;
    }
    if (pipe(signalPipe) != 0 || !setNonBlocking(signalPipe[0]) || !setNonBlocking(signalPipe[1])) {
        logLine(std::string("cannot create a pipe: ") + std::strerror(errno));
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    int port = 0;
    const int listener = openListener(options, port);
    if (listener < 0) {
        return 1;
    }
    std::printf("listening on %d\n", port);
    std::fflush(stdout);
    logLine("listening on " + options.bind + " port " + std::to_string(port));

    std::list<Client> clients;
    int nextId = 1;
    bool stop = false;
    while (!stop) {
        const auto now = DemoSession::Clock::now();
        int timeout = -1;
        std::vector<pollfd> fds;
        fds.push_back({signalPipe[0], POLLIN, 0});
        fds.push_back({listener, POLLIN, 0});
        for (const Client& client : clients) {
            fds.push_back(
                {client.fd, static_cast<short>(POLLIN | (client.output.empty() ? 0 : POLLOUT)), 0});
            if (const auto deadline = client.session.deadline()) {
                const auto wait =
                    std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
                const int ms = wait < 0 ? 0 : static_cast<int>(wait);
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        if (poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR) {
                continue;
            }
            logLine(std::string("poll failed: ") + std::strerror(errno));
            break;
        }
        if (fds[0].revents != 0) {
            logLine("terminated by a signal");
            break;
        }
        const auto after = DemoSession::Clock::now();

        size_t index = 2;
        for (Client& client : clients) {
            const short events = fds[index++].revents;
            if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) {
                readFrom(client, host, after);
            }
        }
        for (Client& client : clients) {
            client.session.tick(after);
            flush(client, host, after);
        }
        for (auto it = clients.begin(); it != clients.end();) {
            const bool done = (it->session.finished() || it->closing) && it->output.empty();
            if (!it->gone && !done) {
                ++it;
                continue;
            }
            if (done && !it->gone) {
                logFor(*it, "connection closed by the host");
            }
            close(it->fd);
            it = clients.erase(it);
            if (options.once) {
                stop = true;
            }
        }

        if ((fds[1].revents & POLLIN) != 0 && !stop) {
            for (;;) {
                sockaddr_storage peer{};
                socklen_t length = sizeof peer;
                const int fd = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
                if (fd < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    break;
                }
                if (clients.size() >= kMaxClients || !setNonBlocking(fd)) {
                    logLine("connection from " + peerName(peer) + " refused: too many clients");
                    close(fd);
                    continue;
                }
                Client& client = clients.emplace_back();
                client.fd = fd;
                client.id = nextId++;
                logFor(client, "connected from " + peerName(peer));
                switch (options.tls) {
                    case TlsMode::None:
                        startSession(client, host, after);
                        break;
                    case TlsMode::Direct:
                        client.stage = Client::Stage::Handshake;
                        client.tls = std::make_unique<TlsChannel>(*host.tls);
                        followTls(client, host, after);
                        break;
                    case TlsMode::StartTls:
                        client.stage = Client::Stage::Offer;
                        client.offer.start();
                        deliver(client, {}, host, after);  // the offer and its log line
                        break;
                }
                flush(client, host, after);
            }
        }
    }
    for (Client& client : clients) {
        close(client.fd);
    }
    close(listener);
    return 0;
}
