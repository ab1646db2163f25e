// The clipboard as the terminal sees it: a text form and a comma-separated
// form, both in display characters (the platform converts them through the
// display character set).
//
// The window puts both on the system clipboard; kestrel-script and the tests
// keep them in memory.
#pragma once

#include <optional>
#include <string>

namespace kestrel {

class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // The text form on the clipboard; nothing when it holds none.
    virtual std::optional<std::string> text() const = 0;
    // Whether it holds a text form; cheaper than reading it.
    virtual bool hasText() const { return text().has_value(); }
    // The comma-separated form; nothing when it holds none.
    virtual std::optional<std::string> csv() const = 0;
    // Replaces the clipboard's contents with both forms. False when the
    // clipboard could not be written.
    virtual bool write(const std::string& text, const std::string& csv) = 0;
};

// A clipboard of this process only.
class MemoryClipboard : public Clipboard {
  public:
    std::optional<std::string> text() const override { return text_; }
    std::optional<std::string> csv() const override { return csv_; }
    bool write(const std::string& text, const std::string& csv) override {
        text_ = text;
        csv_ = csv;
        return true;
    }
    // Puts only one form there, as another program may.
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    void setCsv(std::optional<std::string> csv) { csv_ = std::move(csv); }

  private:
    std::optional<std::string> text_;
    std::optional<std::string> csv_;
};

}  // namespace kestrel
