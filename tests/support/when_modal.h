// Answering a modal dialog in the window tests.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace kestrel {

// Calls ANSWER with the dialog of type DIALOG as soon as it is open and modal.
// A modal dialog stays open until it is answered, so looking for it cannot
// miss it.
template <typename Dialog>
void whenModal(std::function<void(Dialog&)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(10);
}

}  // namespace kestrel
