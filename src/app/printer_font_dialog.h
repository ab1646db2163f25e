// The "Print Font" dialog: the printer font (fixed-pitch faces only, style,
// size and script) and whether every print job asks for the printer first.
#pragma once

#include <QDialog>

#include "config/settings.h"

class QCheckBox;
class QComboBox;

namespace kestrel {

class PrinterFontDialog : public QDialog {
    Q_OBJECT

  public:
    // Opens on the printer settings of SETTINGS; SCREEN_DPI turns the stored
    // size into points and back.
    PrinterFontDialog(const Settings& settings, int screenDpi, QWidget* parent = nullptr);

    // Writes the choice into SETTINGS: askprint, font_pcharset, pfontsize,
    // pfont_name, pfont_weight (700 only for bold) and pfont_italic.
    void store(Settings& settings) const;

    QComboBox* faces() const { return faces_; }
    QComboBox* styles() const { return styles_; }
    QComboBox* sizes() const { return sizes_; }
    QComboBox* scripts() const { return scripts_; }
    QCheckBox* askEveryTime() const { return ask_; }

  private:
    int screenDpi_;
    QComboBox* faces_;
    QComboBox* styles_;
    QComboBox* sizes_;
    QComboBox* scripts_;
    QCheckBox* ask_;
};

}  // namespace kestrel
