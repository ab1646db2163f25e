// Print Screen and Print Setup: the screen on one page of the printer chosen
// for this run, in the printer font, from the margins. Without any printer
// the page goes to a PDF file, and the user is told where.
#pragma once

#include <QPrinter>
#include <QString>

#include "config/settings.h"
#include "engine/display_image.h"
#include "platform/user_interface.h"

class QWidget;

namespace kestrel {

class ScreenPrinter {
  public:
    ScreenPrinter();

    // Prints the visible rows of IMAGE with the printer settings of SETTINGS:
    // with askprint the print dialog first (Cancel prints nothing), else
    // straight to the printer. Failures and a PDF's place go to UI.
    void print(const DisplayImage& image, const Settings& settings, UserInterface& ui,
               QWidget* parent);
    // Print Setup: the printer chosen becomes the one of later jobs.
    void setup(QWidget* parent);

    QPrinter& printer() { return printer_; }
    // Where a print without printers goes when nobody is asked.
    static QString defaultPdfPath();

  private:
    // Paints the page; false when the printer refused it.
    bool paint(const DisplayImage& image, const Settings& settings);

    QPrinter printer_;
};

}  // namespace kestrel
