// Waiting in the window tests for a state that an event brings about.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace kestrel {

// Runs the event loop as the program does, blocking between events, so the
// frame's idle pass runs; until PREDICATE holds or MILLISECONDS pass.
inline bool waitUntil(const std::function<bool()>& predicate, int milliseconds = 10000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (predicate()) {
            loop.quit();
        }
    });
    poll.start(10);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    if (!predicate()) {
        loop.exec();
    }
    return predicate();
}

}  // namespace kestrel
