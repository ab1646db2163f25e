// Printing: the page without any printer goes to a PDF file and the user is
// told where, and the Print Font and Margins dialogs store what the user
// chose.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

#include "app/margins_dialog.h"
#include "app/printer_font_dialog.h"
#include "app/screen_printer.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// The number of pages a PDF written by Qt says it has.
int pdfPages(const QString& path) {
    // Reads the whole file as Latin-1 so that each byte becomes one character, then takes the
    // /Count of the first /Type /Pages dictionary; -1 means the file could not be opened or no
    // such dictionary was found.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QString pdf = QString::fromLatin1(file.readAll());
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("/Type /Pages[^>]*/Count (\\d+)")).match(pdf);
    return count.hasMatch() ? count.captured(1).toInt() : -1;
}

class PrintTest : public QObject {
    Q_OBJECT

  private:
    // Replaced in each init, so every test gets a fresh directory and the previous one is
    // destroyed.
    std::unique_ptr<test_support::TempDir> home;

  private slots:
    void init() {
        home = std::make_unique<test_support::TempDir>();
        // HOME decides where the print test expects its PDF: the message must name a path under
        // HOME's Documents folder.
        qputenv("HOME", QByteArray::fromStdString(home->path().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home->path().string() + "/config"));
    }

    void withoutPrintersTheScreenGoesToAPdfAndTheUserHearsWhere() {
        // Only the printer-less case is checked here, so any installed printer skips the test.
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
            QSKIP("this machine has printers; the print queue test covers them");
        }
        DisplayImage image;
        image.setVisibleRows(32);
        image.writeCell(1, 1, 'K');
        Settings settings;
        // 0 is what the font dialog stores when its ask-every-time box is unchecked, as the last
        // test shows.
        settings.askprint = 0;
        test_support::RecordingUi ui;
        ScreenPrinter printer;
        printer.print(image, settings, ui, nullptr);
        // Exactly one message may reach the user, and it must carry the PDF's path.
        QCOMPARE(ui.calls.size(), size_t(1));
        const QString message = QString::fromStdString(ui.calls.front());
        QVERIFY2(message.startsWith("text The screen was printed to " +
                                    QString::fromStdString(home->path().string()) + "/Documents/"),
                 qPrintable(message));
        // The prefix "text The screen was printed to " is 31 characters long; chopped(1) drops the
        // one character that follows the path.
        const QString path = message.mid(31).chopped(1);
        QVERIFY(path.endsWith(".pdf"));
        QCOMPARE(pdfPages(path), 1);
    }

    void marginsFieldsThatDoNotStartWithANumberKeepTheirSetting() {
        Settings settings;
        MarginsDialog dialog(settings);
        QCOMPARE(dialog.left()->text(), QString("10"));
        QCOMPARE(dialog.top()->text(), QString("2"));
        // Four characters at most may be typed into a margin field.
        QCOMPARE(dialog.left()->maxLength(), 4);
        // "25mm" keeps its leading 25, while "x5" has no leading number, so the top margin stays
        // at 2.
        dialog.left()->setText("25mm");
        dialog.top()->setText("x5");
        dialog.store(settings);
        QCOMPARE(settings.x_margin, 25);
        QCOMPARE(settings.y_margin, 2);
    }

    void printFontOffersFixedPitchFacesAndStoresTheChoice() {
        Settings settings;
        settings.askprint = 1;
        // 120 is the screen's dots per inch, which turns a point size into the stored negative
        // height.
        PrinterFontDialog dialog(settings, 120);
        QCOMPARE(dialog.windowTitle(), QString("Print Font"));
        QVERIFY(dialog.faces()->count() > 0);
        for (int i = 0; i < dialog.faces()->count(); ++i) {
            QVERIFY(QFontDatabase::isFixedPitch(dialog.faces()->itemText(i)));
        }
        // The stored -17 is 10 points on a screen of 120 dots per inch.
        QCOMPARE(dialog.sizes()->currentText(), QString("10"));
        QVERIFY(dialog.askEveryTime()->isChecked());

        dialog.askEveryTime()->setChecked(false);
        dialog.scripts()->setCurrentIndex(dialog.scripts()->findText("Cyrillic"));
        dialog.sizes()->setCurrentIndex(dialog.sizes()->findText("12"));
        const int bold = dialog.styles()->findText("Bold");
        // A face may offer no Bold style, and then the style is left unchanged.
        if (bold >= 0) {
            dialog.styles()->setCurrentIndex(bold);
        }
        dialog.store(settings);
        QCOMPARE(settings.askprint, 0);
        QCOMPARE(settings.font_pcharset, 204);
        // 12 points at 120 dots per inch is 12 × 120 / 72 = 20, stored as -20.
        QCOMPARE(settings.pfontsize, -20);
        QCOMPARE(settings.pfont_name, dialog.faces()->currentText().toStdString());
        // 700 if Bold could be chosen, otherwise the regular weight of 400.
        QCOMPARE(settings.pfont_weight, bold >= 0 ? 700 : 400);
        QCOMPARE(settings.pfont_italic, 0);
    }
};

}  // namespace
}  // namespace kestrel

QTEST_MAIN(kestrel::PrintTest)
#include "print_test.moc"
