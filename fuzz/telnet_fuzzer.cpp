// Arbitrary host bytes through the telnet layer and record assembly, the way a
// clear connection receives them. The first byte picks the trace, the screen
// size and the segment length; each segment is taken as the session takes a
// read: complete records go on to the engine (rendered once per segment), and
// line-mode text and trace lines to the line-mode display.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/vt.h"
#include "net/line_mode_display.h"
#include "net/netop.h"
#include "net/record_buffer.h"
#include "platform/silent_ui.h"

namespace {

struct Receiver : kestrel::TelnetPeer {
    void sendUnframed(const uint8_t*, size_t) override {}
    void traceLine(std::string_view text) override {
        engine.flushRender();
        display.write(text, engine);
    }
    void recordModeOn() override { recordMode = true; }

    kestrel::Settings settings;
    kestrel::DisplayImage image;
    kestrel::SilentUi ui;
    kestrel::vt engine{settings, image, ui};
    kestrel::LineModeDisplay display;
    kestrel::netop telnet{settings, *this};
    kestrel::RecordBuffer buffer;
    bool recordMode = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    auto r = std::make_unique<Receiver>();
    r->settings.show_negotiation = data[0] & 1;
    r->settings.alternate = data[0] & 2 ? 32 : 24;
    const size_t segment = (data[0] >> 2) + 1;
    // Segment by segment, as the session takes each read: data between IACs
    // in runs, the records of a segment rendered once, line-mode text drawn
    // at its end.
    for (size_t start = 1; start < size; start += segment) {
        const size_t end = std::min(size, start + segment);
        kestrel::RenderBatch batch(r->engine);
        for (size_t i = start; i < end;) {
            if (const size_t run = r->telnet.dataRun(data + i, end - i); run > 0) {
                r->buffer.append(data + i, run);
                i += run;
                continue;
            }
            switch (r->telnet.processByte(data[i])) {
                case kestrel::TelnetResult::Data:
                    r->buffer.append(data[i]);
                    break;
                case kestrel::TelnetResult::EndOfRecord:
                    r->engine.processInboundRecord(r->buffer.data(), r->buffer.size());
                    r->buffer.clear();
                    break;
                case kestrel::TelnetResult::Consumed:
                    break;
            }
            ++i;
        }
        if (!r->recordMode && !r->buffer.empty()) {
            r->engine.flushRender();
            r->display.write(r->buffer.data(), r->buffer.size(), r->engine);
            r->buffer.clear();
        }
        if (r->engine.cursorAddress < 0 || r->engine.cursorAddress >= r->engine.cells() ||
            r->display.column() < 1 || r->display.column() > 80 || r->display.row() < 1 ||
            r->display.row() >= kestrel::DisplayImage::kRows) {
            __builtin_trap();
        }
    }
    r->telnet.sendKeepAlive();
    return 0;
}
