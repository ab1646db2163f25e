// The mapping dialogs' texts as Qt shows them: the core's fixed texts, with an
// access key where the dialog wants one.
#pragma once

#include <QString>
#include <string_view>

namespace kestrel {

inline QString dialogText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// TEXT with KEY, its first occurrence, as the label's access key.
inline QString withAccessKey(std::string_view text, QChar key) {
    QString shown = dialogText(text);
    const qsizetype at = shown.indexOf(key);
    if (at >= 0) {
        shown.insert(at, QLatin1Char('&'));
    }
    return shown;
}

}  // namespace kestrel
