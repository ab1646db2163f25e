#include "app/screen_printer.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cstdlib>

#include "mapping/display_charset.h"
#include "terminal/print_layout.h"

namespace kestrel {

ScreenPrinter::ScreenPrinter() : printer_(QPrinter::HighResolution) {
    printer_.setFromTo(1, 1);
}

QString ScreenPrinter::defaultPdfPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    QDir().mkpath(folder);
    return folder + "/kestrel-screen-" +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + ".pdf";
}

void ScreenPrinter::print(const DisplayImage& image, const Settings& settings, UserInterface& ui,
                          QWidget* parent) {
    const bool toPdf = QPrinterInfo::availablePrinterNames().isEmpty();
    if (toPdf) {
        QString path = defaultPdfPath();
        if (settings.askprint) {
            path = QFileDialog::getSaveFileName(parent, QStringLiteral("Print to PDF"), path,
                                                QStringLiteral("PDF files (*.pdf)"));
            if (path.isEmpty()) {
                return;
            }
        }
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(path);
    } else if (settings.askprint) {
        QPrintDialog dialog(&printer_, parent);
        dialog.setMinMax(1, 1);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    }
    if (!paint(image, settings)) {
        ui.showText("The screen could not be printed: the printer did not accept the job.",
                    MessageIcon::Warning);
        return;
    }
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        ui.showText("The screen was printed to " + printer_.outputFileName().toStdString() + ".",
                    MessageIcon::Information);
    }
}

void ScreenPrinter::setup(QWidget* parent) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setMinMax(1, 1);
    dialog.exec();
}

bool ScreenPrinter::paint(const DisplayImage& image, const Settings& settings) {
    printer_.setFromTo(1, 1);
    QPainter painter;
    if (!painter.begin(&printer_)) {
        return false;
    }
    const int height = printerFontHeight(settings.pfontsize, printer_.logicalDpiY());
    QFont font(QString::fromStdString(settings.pfont_name));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setWeight(settings.pfont_weight == 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(settings.pfont_italic != 0);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer_);
    const int lineHeight = metrics.height() + std::max(0, metrics.leading());
    for (const PrintLine& line :
         printLines(image, lineHeight, settings.x_margin, settings.y_margin)) {
        // The line's place is the top of its characters; Qt draws from the baseline.
        painter.drawText(line.x, line.y + metrics.ascent(),
                         QString::fromStdString(displayToUtf8(line.text, settings.font_pcharset)));
    }
    return painter.end();
}

}  // namespace kestrel
