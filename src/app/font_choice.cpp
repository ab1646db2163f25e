#include "app/font_choice.h"

#include <QComboBox>
#include <QFontDatabase>
#include <algorithm>

namespace kestrel {
namespace {

struct Script {
    const char* name;
    int charset;
};
constexpr Script kScripts[] = {
    {"Western", 0}, {"Central European", 238}, {"Cyrillic", 204}, {"Greek", 161}, {"Turkish", 162},
};

}  // namespace

void fillFixedPitchFaces(QComboBox& faces, const QString& face) {
    faces.clear();
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family)) {
            faces.addItem(family);
        }
    }
    faces.setCurrentIndex(std::max(0, faces.findText(face)));
}

void fillStyles(QComboBox& styles, const QString& face, bool bold, bool italic) {
    styles.clear();
    const QStringList names = QFontDatabase::styles(face);
    styles.addItems(names.isEmpty() ? QStringList{QStringLiteral("Regular")} : names);
    int chosen = 0;
    for (int i = 0; i < styles.count(); ++i) {
        const QString style = styles.itemText(i);
        if ((QFontDatabase::weight(face, style) == QFont::Bold) == bold &&
            QFontDatabase::italic(face, style) == italic) {
            chosen = i;
            break;
        }
    }
    styles.setCurrentIndex(chosen);
}

void fillScripts(QComboBox& scripts, int charset) {
    scripts.clear();
    for (const Script& script : kScripts) {
        scripts.addItem(QString::fromUtf8(script.name), script.charset);
    }
    scripts.setCurrentIndex(std::max(0, scripts.findData(charset)));
}

int storedWeight(const QString& face, const QString& style) {
    return QFontDatabase::weight(face, style) == 700 ? 700 : 400;
}

int storedItalic(const QString& face, const QString& style) {
    return QFontDatabase::italic(face, style) ? 1 : 0;
}

}  // namespace kestrel
