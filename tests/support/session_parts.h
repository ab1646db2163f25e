// A session with every part it needs: the transport and the user interface
// record their calls, the rest is the real thing.
#pragma once

#include "net/session.h"
#include "support/recording_transport.h"
#include "support/recording_ui.h"

namespace kestrel::test_support {

struct SessionParts {
    Settings settings;
    DisplayImage image;
    RecordingUi ui;
    vt engine{settings, image, ui};
    LineModeDisplay lineMode;
    SystemClock clock;
    TrafficLog log{clock, engine.codePage, settings};
    RecordingTransport transport;
    Session session{settings, engine, lineMode, log, transport, ui};
};

}  // namespace kestrel::test_support
