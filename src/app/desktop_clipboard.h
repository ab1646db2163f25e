// The system clipboard for the terminal: the text form as text/plain, the
// comma-separated form as text/csv, both converted between display
// characters and Unicode through the display character set in force.
#pragma once

#include <QObject>

#include "config/settings.h"
#include "platform/clipboard.h"

namespace kestrel {

class DesktopClipboard : public Clipboard {
  public:
    // SETTINGS give the display character set; they must outlive it.
    explicit DesktopClipboard(const Settings& settings);

    std::optional<std::string> text() const override;
    // Follows the clipboard's changes instead of reading it every time.
    bool hasText() const override { return hasText_; }
    std::optional<std::string> csv() const override;
    bool write(const std::string& text, const std::string& csv) override;

    static constexpr const char* kCsvFormat = "text/csv";

  private:
    const Settings& settings_;
    bool hasText_ = false;
    QObject context_;  // ends the clipboard connection with this object
};

}  // namespace kestrel
