// 20,000 full-screen model 2 writes (about 2.1 KB each, 42 MB) streamed from a
// loopback host into kestrel-script: the headless terminal's whole receive
// path (socket, telnet, record assembly, engine, display image) from connect
// to the host's close. The host is a thread of the benchmark; the terminal is
// the real program, so its start-up is counted too.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRecords = 20000;
constexpr uint8_t kIac = 0xFF;

// Erase/Write, then per row an SBA, a start field, a colour and 78 letters and
// digits (no 0xFF, so nothing is doubled), then IAC EOR.
std::vector<uint8_t> fullScreenRecord(int number) {
    std::vector<uint8_t> record = {0xF5, 0xC3};
    for (int row = 0; row < 24; ++row) {
        const int address = row * 80;
        record.insert(record.end(),
                      {0x11, uint8_t(0x40 | (address >> 6)), uint8_t(0x40 | (address & 0x3F))});
        record.insert(record.end(), {0x1D, row % 2 ? uint8_t(0x60) : uint8_t(0xE8)});
        record.insert(record.end(), {0x28, 0x42, uint8_t(0xF1 + row % 7)});
        for (int column = 0; column < 78; ++column) {
            const uint8_t letters[] = {0xC1, 0xC2, 0xC3, 0xD1, 0xD2, 0xE2, 0xE3, 0x40, 0x81, 0x82};
            record.push_back(column < 5 ? uint8_t(0xF0 + (number >> (4 * column)) % 10)
                                        : letters[(row + column) % 10]);
        }
    }
    record.insert(record.end(), {kIac, 0xEF});
    return record;
}

std::vector<uint8_t> stream() {
    std::vector<uint8_t> bytes = {kIac, 0xFB, 0x19, kIac, 0xFD, 0x19,
                                  kIac, 0xFB, 0x00, kIac, 0xFD, 0x00};
    for (int i = 0; i < kRecords; ++i) {
        const std::vector<uint8_t> record = fullScreenRecord(i);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Accepts one connection on LISTENER, sends BYTES, ends its side and waits
// for the terminal to close.
void serve(int listener, const std::vector<uint8_t>& bytes) {
    const int client = accept(listener, nullptr, nullptr);
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += size_t(n);
    }
    shutdown(client, SHUT_WR);
    char drain[4096];
    while (recv(client, drain, sizeof drain, 0) > 0) {
    }
    close(client);
}

void BM_StreamIntoKestrelScript(benchmark::State& state) {
    const std::vector<uint8_t> bytes = stream();
    for (auto _ : state) {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            state.SkipWithError("no listening socket");
            break;
        }
        std::thread host(serve, listener, std::cref(bytes));
        // KESTREL_SCRIPT in the environment measures another build of it.
        const char* program = std::getenv("KESTREL_SCRIPT");
        const std::string command = std::string("printf 'connect 127.0.0.1:") +
                                    std::to_string(ntohs(address.sin_port)) +
                                    "\\nwait-disconnect 120\\n' | XDG_CONFIG_HOME=$(mktemp -d) " +
                                    (program ? program : KESTREL_SCRIPT) + " -model 2 2>&1";
        FILE* script = popen(command.c_str(), "r");
        std::string output;
        char line[512];
        while (script && fgets(line, sizeof line, script)) {
            output += line;
        }
        const int status = script ? pclose(script) : -1;
        host.join();
        close(listener);
        if (status != 0 || output.find("message: 32805") == std::string::npos) {
            state.SkipWithError(("kestrel-script did not see the whole stream: " + output).c_str());
            break;
        }
    }
    state.counters["records"] = kRecords;
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_StreamIntoKestrelScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
