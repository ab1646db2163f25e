// RecordCounter: counts the host records the engine has processed, passing
// every call on to the terminal's own extensions. A wait after connect needs
// to know that the host's first record has arrived: neither the screen nor
// the keyboard can tell, as both may look the same before it as after it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/vt.h"

namespace kestrel {

class RecordCounter : public InboundExtensions {
  public:
    // Stands in for INNER in ENGINE until destroyed, then puts INNER back.
    RecordCounter(vt& engine, InboundExtensions& inner) : engine_(engine), inner_(inner) {
        engine_.setExtensions(this);
    }
    ~RecordCounter() override { engine_.setExtensions(&inner_); }
    RecordCounter(const RecordCounter&) = delete;
    RecordCounter& operator=(const RecordCounter&) = delete;

    // Records processed since this counter was installed.
    uint64_t records() const { return records_; }

    void buildReadReply(vt& engine, uint8_t aid) override { inner_.buildReadReply(engine, aid); }
    void writeStructuredField(vt& engine, const uint8_t* data, size_t length) override {
        inner_.writeStructuredField(engine, data, length);
    }
    void recordProcessed(vt& engine) override {
        ++records_;
        inner_.recordProcessed(engine);
    }

  private:
    vt& engine_;
    InboundExtensions& inner_;
    uint64_t records_ = 0;
};

}  // namespace kestrel
