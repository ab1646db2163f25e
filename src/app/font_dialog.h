// The "Font " dialog: the screen's fixed-pitch face, its style and script.
// There is no size: the size always follows the window.
#pragma once

#include <QDialog>

#include "config/settings.h"

class QComboBox;

namespace kestrel {

class FontDialog : public QDialog {
    Q_OBJECT

  public:
    explicit FontDialog(const Settings& settings, QWidget* parent = nullptr);

    // font_name, font_charset, font_weight (700 only for a weight of exactly
    // 700) and font_italic from the choice.
    void store(Settings& settings) const;

    QComboBox* faces() const { return faces_; }
    QComboBox* styles() const { return styles_; }
    QComboBox* scripts() const { return scripts_; }

  private:
    QComboBox* faces_;
    QComboBox* styles_;
    QComboBox* scripts_;
};

}  // namespace kestrel
