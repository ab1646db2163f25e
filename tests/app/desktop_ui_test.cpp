// The desktop terminal's message boxes: the text each kind of message shows.
#include "app/desktop_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kestrel;

namespace {

// The text of the message box that SHOW opens, closed as soon as it is up.
QString boxText(const std::function<void()>& show) {
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    poll.start(10);
    show();
    return text;
}

}  // namespace

class DesktopUiTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheTextOfEachKind() {
        DesktopUi ui;
        QCOMPARE(boxText([&] { ui.showMessage(32837, MessageIcon::Error); }),
                 "Cannot open the keyboard layout file. Check menu - settings - language.");
        QCOMPARE(boxText([&] { ui.showMessageWith(32848, "PF1 f1\n", MessageIcon::Warning); }),
                 "Syntax error in keyboard layout file: PF1 f1\n\n");
        QCOMPARE(boxText([&] { ui.showText("SSL out of memory", MessageIcon::Error); }),
                 "SSL out of memory");
    }
};

QTEST_MAIN(DesktopUiTest)
#include "desktop_ui_test.moc"
