#include "app/font_choice.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <algorithm>
#include <cstdlib>
#include <limits>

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
    // A face that is not installed: the one the system paints in its place.
    int chosen = faces.findText(face);
    if (chosen < 0) {
        chosen = faces.findText(QFontInfo(QFont(face)).family());
    }
    faces.setCurrentIndex(std::max(0, chosen));
}

void fillStyles(QComboBox& styles, const QString& face, bool bold, bool italic) {
    styles.clear();
    const QStringList names = QFontDatabase::styles(face);
    styles.addItems(names.isEmpty() ? QStringList{QStringLiteral("Regular")} : names);
    // The style nearest the stored one: slant first, then weight.
    const int wanted = bold ? 700 : 400;
    int chosen = 0;
    int best = std::numeric_limits<int>::max();
    for (int i = 0; i < styles.count(); ++i) {
        const QString style = styles.itemText(i);
        const int distance = (storedItalic(face, style) == int(italic) ? 0 : 10000) +
                             std::abs(QFontDatabase::weight(face, style) - wanted);
        if (distance < best) {
            best = distance;
            chosen = i;
        }
    }
    styles.setCurrentIndex(chosen);
}

void followFace(QComboBox& faces, QComboBox& styles) {
    QObject::connect(&faces, &QComboBox::currentIndexChanged, &styles, [&faces, &styles] {
        const QString style = styles.currentText();
        fillStyles(styles, faces.currentText(), style.contains("Bold"),
                   style.contains("Italic") || style.contains("Oblique"));
    });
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
    // Oblique faces count as italic.
    return QFontDatabase::font(face, style, 12).style() != QFont::StyleNormal ? 1 : 0;
}

}  // namespace kestrel
