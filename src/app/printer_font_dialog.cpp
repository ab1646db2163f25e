#include "app/printer_font_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/dialog_buttons.h"
#include "app/font_choice.h"
#include "terminal/print_layout.h"

namespace kestrel {

PrinterFontDialog::PrinterFontDialog(const Settings& settings, int screenDpi, QWidget* parent)
    : QDialog(parent),
      screenDpi_(std::max(1, screenDpi)),
      faces_(new QComboBox(this)),
      styles_(new QComboBox(this)),
      sizes_(new QComboBox(this)),
      scripts_(new QComboBox(this)),
      ask_(new QCheckBox(QStringLiteral("&Show printer selection box for every print job"), this)) {
    setWindowTitle(QStringLiteral("Print Font"));
    fillFixedPitchFaces(*faces_, QString::fromStdString(settings.pfont_name));
    fillStyles(*styles_, faces_->currentText(), settings.pfont_weight == 700,
               settings.pfont_italic != 0);
    followFace(*faces_, *styles_);

    // The stored size is a height in screen pixels, negative as a character height.
    const int points = int(std::lround(std::abs(settings.pfontsize) * 72.0 / screenDpi_));
    for (int size : QFontDatabase::standardSizes()) {
        sizes_->addItem(QString::number(size), size);
    }
    int sizeIndex = sizes_->findData(points);
    if (sizeIndex < 0) {
        sizes_->addItem(QString::number(points), points);
        sizeIndex = sizes_->count() - 1;
    }
    sizes_->setCurrentIndex(sizeIndex);
    fillScripts(*scripts_, settings.font_pcharset);
    ask_->setChecked(settings.askprint != 0);

    QDialogButtonBox* buttons = settingsDialogButtons(*this, Command::PrinterFont);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Font:"), faces_);
    fields->addRow(QStringLiteral("Font st&yle:"), styles_);
    fields->addRow(QStringLiteral("&Size:"), sizes_);
    fields->addRow(QStringLiteral("Sc&ript:"), scripts_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ask_);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(faces_->count() > 0);
}

void PrinterFontDialog::store(Settings& settings) const {
    const QString face = faces_->currentText();
    const QString style = styles_->currentText();
    settings.askprint = ask_->isChecked() ? 1 : 0;
    settings.font_pcharset = scripts_->currentData().toInt();
    settings.pfontsize = -mulDiv(sizes_->currentData().toInt(), screenDpi_, 72);
    settings.pfont_name = face.toStdString();
    settings.pfont_weight = storedWeight(face, style);
    settings.pfont_italic = storedItalic(face, style);
}

}  // namespace kestrel
