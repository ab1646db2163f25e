#include "app/desktop_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "mapping/display_charset.h"

namespace kestrel {

DesktopClipboard::DesktopClipboard(const Settings& settings) : settings_(settings) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto follow = [this, clipboard] {
        const QMimeData* data = clipboard->mimeData();
        hasText_ = data && data->hasText();
    };
    follow();
    QObject::connect(clipboard, &QClipboard::dataChanged, &context_, follow);
}

std::optional<std::string> DesktopClipboard::text() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) {
        return std::nullopt;
    }
    return utf8ToDisplay(data->text().toStdString(), settings_.font_charset);
}

std::optional<std::string> DesktopClipboard::csv() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kCsvFormat)) {
        return std::nullopt;
    }
    return utf8ToDisplay(data->data(kCsvFormat).toStdString(), settings_.font_charset);
}

bool DesktopClipboard::write(const std::string& text, const std::string& csv) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(displayToUtf8(text, settings_.font_charset)));
    data->setData(kCsvFormat,
                  QByteArray::fromStdString(displayToUtf8(csv, settings_.font_charset)));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

}  // namespace kestrel
