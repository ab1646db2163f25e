// The TLS Settings dialog: every field shows its setting and writes it back on
// OK only, the note under old versions, a client certificate never without
// its key, forgetting the trusted certificates, and the Browse buttons.
#include "app/tls_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "support/temp_dir.h"
#include "support/when_modal.h"

namespace kestrel {
namespace {

using test_support::TempDir;

// Two sets of values that differ in every field the user edits.
TlsSettingsValues firstValues() {
    TlsSettingsValues values;
    values.verify = 1;
    values.cafile = "/etc/kestrel/authorities.pem";
    values.certfile = "/home/op/client.pem";
    values.keyfile = "/home/op/client.key";
    values.minVersion = "1.2";
    values.acceptName = "mvs.example.com";
    values.starttls = 1;
    values.trust = "mvs.example.com:992=AB:CD";
    return values;
}

TlsSettingsValues secondValues() {
    TlsSettingsValues values;
    values.verify = 0;
    values.cafile = "";
    values.certfile = "";
    values.keyfile = "";
    values.minVersion = "1.0";
    values.acceptName = "";
    values.starttls = 0;
    values.trust = "mvs.example.com:992=AB:CD";
    return values;
}

// The fields as the dialog shows them, read back as values; the trust is
// not a field and is taken from the dialog's values.
TlsSettingsValues shown(const TlsSettingsDialog& dialog) {
    TlsSettingsValues values;
    values.verify = dialog.verify()->isChecked() ? 1 : 0;
    values.cafile = dialog.cafile()->text().toStdString();
    values.certfile = dialog.certfile()->text().toStdString();
    values.keyfile = dialog.keyfile()->text().toStdString();
    values.minVersion = dialog.minVersion()->currentText().toStdString();
    values.acceptName = dialog.acceptName()->text().toStdString();
    values.starttls = dialog.starttls()->isChecked() ? 1 : 0;
    values.trust = dialog.values().trust;
    return values;
}

void enter(TlsSettingsDialog& dialog, const TlsSettingsValues& values) {
    dialog.verify()->setChecked(values.verify != 0);
    dialog.cafile()->setText(QString::fromStdString(values.cafile));
    dialog.certfile()->setText(QString::fromStdString(values.certfile));
    dialog.keyfile()->setText(QString::fromStdString(values.keyfile));
    dialog.minVersion()->setCurrentText(QString::fromStdString(values.minVersion));
    dialog.acceptName()->setText(QString::fromStdString(values.acceptName));
    dialog.starttls()->setChecked(values.starttls != 0);
}

QPushButton* standardButton(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

// Clicks OK; a message box it raises is closed, and its text returned.
QString clickOk(TlsSettingsDialog& dialog) {
    QString message;
    auto* watch = new QTimer(&dialog);
    QObject::connect(watch, &QTimer::timeout, [&message] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    watch->start(10);
    QTest::mouseClick(standardButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    delete watch;
    return message;
}

}  // namespace

class TlsSettingsDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheLabelsAndTitle() {
        TlsSettingsDialog dialog(TlsSettingsValues{});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("TLS Settings"));
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            labels << label->text();
        }
        for (const char* text :
             {"Extra trusted authorities (PEM):", "Client certificate (PEM):", "Client key (PEM):",
              "Lowest TLS version:", "Certificate name to accept:"}) {
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        }
        QCOMPARE(dialog.verify()->text(),
                 QStringLiteral("Check the host's certificate (chain and name)"));
        QCOMPARE(dialog.starttls()->text(),
                 QStringLiteral("Accept the host's offer of negotiated TLS (START_TLS)"));
        QCOMPARE(dialog.forgetTrust()->text(), QStringLiteral("Forget trusted certificates"));
        QStringList versions;
        for (int i = 0; i < dialog.minVersion()->count(); ++i) {
            versions << dialog.minVersion()->itemText(i);
        }
        QCOMPARE(versions, (QStringList{"1.0", "1.1", "1.2", "1.3"}));
    }

    void everyFieldShowsItsSettingAndWritesItOnOk_data() {
        QTest::addColumn<bool>("firstToSecond");
        QTest::newRow("first to second") << true;
        QTest::newRow("second to first") << false;
    }

    void everyFieldShowsItsSettingAndWritesItOnOk() {
        QFETCH(bool, firstToSecond);
        const TlsSettingsValues from = firstToSecond ? firstValues() : secondValues();
        const TlsSettingsValues to = firstToSecond ? secondValues() : firstValues();
        TlsSettingsDialog dialog(from);
        dialog.show();
        QVERIFY(shown(dialog) == from);
        enter(dialog, to);
        QCOMPARE(clickOk(dialog), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.values() == to);

        // Through the settings and back, no field is lost or swapped.
        Settings settings;
        to.applyTo(settings);
        QVERIFY(TlsSettingsValues::fromSettings(settings) == to);
    }

    void cancelKeepsTheValues() {
        TlsSettingsDialog dialog(firstValues());
        dialog.show();
        enter(dialog, secondValues());
        dialog.forgetTrust()->click();
        QTest::mouseClick(standardButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.values() == firstValues());
    }

    void aStoredVersionThatIsNoneOfTheChoicesShowsTheDefault() {
        TlsSettingsValues values;
        values.minVersion = "2.0";
        TlsSettingsDialog dialog(values);
        QCOMPARE(dialog.minVersion()->currentText(), QStringLiteral("1.2"));
    }

    void oldVersionsShowTheNote_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("noted");
        QTest::newRow("1.0") << "1.0" << true;
        QTest::newRow("1.1") << "1.1" << true;
        QTest::newRow("1.2") << "1.2" << false;
        QTest::newRow("1.3") << "1.3" << false;
    }

    void oldVersionsShowTheNote() {
        QFETCH(QString, version);
        QFETCH(bool, noted);
        const QString note = QStringLiteral(
            "Old versions also lower the security level so that old hosts with RSA key exchange "
            "and short keys can connect.");
        // Stored so, and chosen from the other side of the line.
        TlsSettingsValues values;
        values.minVersion = version.toStdString();
        TlsSettingsDialog stored(values);
        stored.show();
        QCOMPARE(stored.oldVersionNote()->text(), note);
        QCOMPARE(stored.oldVersionNote()->isVisible(), noted);

        values.minVersion = noted ? "1.3" : "1.0";
        TlsSettingsDialog chosen(values);
        chosen.show();
        QCOMPARE(chosen.oldVersionNote()->isVisible(), !noted);
        chosen.minVersion()->setCurrentText(version);
        QCOMPARE(chosen.oldVersionNote()->isVisible(), noted);
    }

    void aClientCertificateIsNeverTakenWithoutItsKey_data() {
        QTest::addColumn<QString>("certfile");
        QTest::addColumn<QString>("keyfile");
        QTest::addColumn<QString>("message");
        const QString needsKey = QStringLiteral(
            "The client certificate needs its key: choose the client key (PEM) as well.");
        const QString needsCertificate = QStringLiteral(
            "The client key needs its certificate: choose the client certificate (PEM) as well.");
        QTest::newRow("certificate without key") << "/home/op/client.pem"
                                                 << "" << needsKey;
        QTest::newRow("key without certificate") << ""
                                                 << "/home/op/client.key" << needsCertificate;
        QTest::newRow("blanks are no key") << "/home/op/client.pem"
                                           << "   " << needsKey;
        QTest::newRow("both") << "/home/op/client.pem"
                              << "/home/op/client.key"
                              << "";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }

    void aClientCertificateIsNeverTakenWithoutItsKey() {
        QFETCH(QString, certfile);
        QFETCH(QString, keyfile);
        QFETCH(QString, message);
        TlsSettingsDialog dialog(TlsSettingsValues{});
        dialog.show();
        dialog.certfile()->setText(certfile);
        dialog.keyfile()->setText(keyfile);
        QCOMPARE(clickOk(dialog), message);
        if (message.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.values().certfile, certfile.toStdString());
            QCOMPARE(dialog.values().keyfile, keyfile.trimmed().toStdString());
        } else {
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(dialog.values() == TlsSettingsValues{});
        }
    }

    void forgetTrustedCertificatesClearsThemOnOk() {
        TlsSettingsValues values;
        values.trust = "a.example:992=AB:CD b.example:2023=EF:01";
        TlsSettingsDialog dialog(values);
        dialog.show();
        QVERIFY(dialog.forgetTrust()->isEnabled());
        QTest::mouseClick(dialog.forgetTrust(), Qt::LeftButton);
        QVERIFY(!dialog.forgetTrust()->isEnabled());
        QCOMPARE(dialog.values().trust, values.trust);  // not before OK
        QCOMPARE(clickOk(dialog), QString());
        QCOMPARE(dialog.values().trust, std::string());
    }

    void forgetTrustedCertificatesIsOffWhenNoneAreTrusted_data() {
        QTest::addColumn<QString>("trust");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("none") << "" << false;
        QTest::newRow("blanks") << "  " << false;
        QTest::newRow("one") << "a.example:992=AB:CD" << true;
    }

    void forgetTrustedCertificatesIsOffWhenNoneAreTrusted() {
        QFETCH(QString, trust);
        QFETCH(bool, enabled);
        TlsSettingsValues values;
        values.trust = trust.toStdString();
        TlsSettingsDialog dialog(values);
        QCOMPARE(dialog.forgetTrust()->isEnabled(), enabled);
        // Untouched, OK keeps the trust as it was.
        dialog.show();
        QCOMPARE(clickOk(dialog), QString());
        QCOMPARE(dialog.values().trust, values.trust);
    }

    void browseFillsItsOwnField_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("authorities") << 0;
        QTest::newRow("certificate") << 1;
        QTest::newRow("key") << 2;
    }

    void browseFillsItsOwnField() {
        QFETCH(int, row);
        TempDir dir;
        const QString chosen = QString::fromStdString(dir.write("chosen.pem", "-----BEGIN"));
        TlsSettingsDialog dialog(TlsSettingsValues{});
        dialog.show();
        QLineEdit* fields[] = {dialog.cafile(), dialog.certfile(), dialog.keyfile()};
        QPushButton* buttons[] = {dialog.cafileBrowse(), dialog.certfileBrowse(),
                                  dialog.keyfileBrowse()};
        QCOMPARE(buttons[row]->text(), QStringLiteral("Browse..."));
        whenModal<QFileDialog>([&chosen](QFileDialog& files) {
            files.selectFile(chosen);
            static_cast<QDialog&>(files).accept();  // as the Open button does
        });
        QTest::mouseClick(buttons[row], Qt::LeftButton);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(fields[i]->text(), i == row ? chosen : QString());
        }
    }
};

}  // namespace kestrel

QTEST_MAIN(kestrel::TlsSettingsDialogTest)
#include "tls_settings_dialog_test.moc"
