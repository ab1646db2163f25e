#include "app/font_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
#include "app/font_choice.h"

namespace kestrel {

FontDialog::FontDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      faces_(new QComboBox(this)),
      styles_(new QComboBox(this)),
      scripts_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Font "));
    fillFixedPitchFaces(*faces_, QString::fromStdString(settings.font_name));
    fillStyles(*styles_, faces_->currentText(), settings.font_weight == 700,
               settings.font_italic != 0);
    fillScripts(*scripts_, settings.font_charset);
    followFace(*faces_, *styles_);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Font:"), faces_);
    fields->addRow(QStringLiteral("Font st&yle:"), styles_);
    fields->addRow(QStringLiteral("Sc&ript:"), scripts_);
    QDialogButtonBox* buttons = settingsDialogButtons(*this, Command::Font);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(faces_->count() > 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void FontDialog::store(Settings& settings) const {
    const QString face = faces_->currentText();
    const QString style = styles_->currentText();
    settings.font_name = face.toStdString();
    settings.font_charset = scripts_->currentData().toInt();
    settings.font_weight = storedWeight(face, style);
    settings.font_italic = storedItalic(face, style);
}

}  // namespace kestrel
