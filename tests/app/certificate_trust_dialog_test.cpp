// The Certificate not trusted dialog: it shows the reasons and every field of
// the certificate as the host sent it, each of its buttons gives its answer,
// and neither Enter nor Escape goes on with the connection. Over the window,
// DesktopUi runs it and has the configuration written after Always trust.
#include "app/certificate_trust_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/desktop_ui.h"
#include "support/when_modal.h"

Q_DECLARE_METATYPE(kestrel::TrustAnswer)

namespace kestrel {
namespace {

TrustQuestion sampleQuestion() {
    TrustQuestion question;
    question.host = "mvs.example.com";
    question.port = 992;
    question.certificate.subject = "CN=mvs.example.com, O=<b>Payroll & Co</b>";
    question.certificate.issuer = "CN=Example Root, O=Example";
    question.certificate.notBefore = "2024-01-01 00:00:00 UTC";
    question.certificate.notAfter = "2026-01-01 00:00:00 UTC";
    question.certificate.names = {"mvs.example.com", "mvs", "10.1.2.3"};
    question.certificate.fingerprint =
        "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:"
        "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
    question.reasons = {"The certificate is signed by an authority that is not trusted.",
                        "The certificate does not name the host mvs.example.com."};
    question.diagnosis = "not shown by the dialog";
    return question;
}

// The value label beside the row labelled LABEL in the dialog's details.
QLabel* detail(QDialog& dialog, const QString& label) {
    auto* form = dialog.findChild<QFormLayout*>();
    if (!form) {
        return nullptr;
    }
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* name = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* value = form->itemAt(row, QFormLayout::FieldRole);
        auto* nameLabel = name ? qobject_cast<QLabel*>(name->widget()) : nullptr;
        if (nameLabel && nameLabel->text() == label && value) {
            return qobject_cast<QLabel*>(value->widget());
        }
    }
    return nullptr;
}

// The text of the dialog's first line, above the details.
QString firstLine(QDialog& dialog) {
    QLayoutItem* first = dialog.layout()->itemAt(0);
    auto* label = first ? qobject_cast<QLabel*>(first->widget()) : nullptr;
    return label ? label->text() : QString();
}

enum Choice { ConnectOnce, AlwaysTrust, Cancel };

QPushButton* buttonFor(CertificateTrustDialog& dialog, int choice) {
    switch (choice) {
        case ConnectOnce:
            return dialog.connectOnceButton();
        case AlwaysTrust:
            return dialog.alwaysTrustButton();
        default:
            return dialog.cancelButton();
    }
}

}  // namespace

class CertificateTrustDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheReasonsAndEveryFieldAsSent() {
        CertificateTrustDialog dialog(sampleQuestion());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Certificate not trusted"));
        QCOMPARE(firstLine(dialog),
                 QStringLiteral("The certificate is signed by an authority that is not trusted.\n"
                                "The certificate does not name the host mvs.example.com."));
        const struct {
            const char* label;
            const char* value;
        } rows[] = {
            {"Subject:", "CN=mvs.example.com, O=<b>Payroll & Co</b>"},
            {"Issuer:", "CN=Example Root, O=Example"},
            {"Valid from:", "2024-01-01 00:00:00 UTC"},
            {"Valid to:", "2026-01-01 00:00:00 UTC"},
            {"Names:", "mvs.example.com, mvs, 10.1.2.3"},
            {"SHA-256 fingerprint:",
             "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:"
             "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89"},
        };
        for (const auto& row : rows) {
            QLabel* value = detail(dialog, QString::fromUtf8(row.label));
            QVERIFY2(value, row.label);
            QCOMPARE(value->text(), QString::fromUtf8(row.value));
            // What the host sent is never read as markup.
            QCOMPARE(value->textFormat(), Qt::PlainText);
        }
        QVERIFY(detail(dialog, QStringLiteral("SHA-256 fingerprint:"))->textInteractionFlags() &
                Qt::TextSelectableByMouse);

        QCOMPARE(dialog.connectOnceButton()->text(), QStringLiteral("Connect this time"));
        QCOMPARE(dialog.alwaysTrustButton()->text(),
                 QStringLiteral("Always trust this certificate for mvs.example.com:992"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    }

    void aChangedCertificateSaysSoFirst_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("hostAndPort");
        QTest::newRow("name") << "mvs.example.com" << 992 << "mvs.example.com:992";
        QTest::newRow("IPv6 address in brackets") << "fd00::7" << 2023 << "[fd00::7]:2023";
    }

    void aChangedCertificateSaysSoFirst() {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, hostAndPort);
        TrustQuestion question = sampleQuestion();
        question.host = host.toStdString();
        question.port = port;
        question.changed = true;
        CertificateTrustDialog dialog(question);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Certificate changed"));
        QCOMPARE(firstLine(dialog),
                 QStringLiteral("The certificate of %1 differs from the one trusted before.")
                     .arg(hostAndPort));
        QCOMPARE(dialog.alwaysTrustButton()->text(),
                 QStringLiteral("Always trust this certificate for %1").arg(hostAndPort));
        // The reasons follow.
        QVERIFY(dialog.layout()->itemAt(1)->widget());
        QCOMPARE(qobject_cast<QLabel*>(dialog.layout()->itemAt(1)->widget())->text(),
                 QString::fromStdString(question.reasons[0] + "\n" + question.reasons[1]));
    }

    void eachButtonGivesItsAnswer_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<TrustAnswer>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("Connect this time")
            << int(ConnectOnce) << TrustAnswer::ConnectOnce << int(QDialog::Accepted);
        QTest::newRow("Always trust")
            << int(AlwaysTrust) << TrustAnswer::AlwaysTrust << int(QDialog::Accepted);
        QTest::newRow("Cancel") << int(Cancel) << TrustAnswer::Cancel << int(QDialog::Rejected);
    }

    void eachButtonGivesItsAnswer() {
        QFETCH(int, choice);
        QFETCH(TrustAnswer, answer);
        QFETCH(int, result);
        CertificateTrustDialog dialog(sampleQuestion());
        dialog.show();
        QTest::mouseClick(buttonFor(dialog, choice), Qt::LeftButton);
        QCOMPARE(dialog.answer(), answer);
        QCOMPARE(dialog.result(), result);
        QVERIFY(!dialog.isVisible());
    }

    void enterAndEscapeCancel_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void enterAndEscapeCancel() {
        QFETCH(int, key);
        CertificateTrustDialog dialog(sampleQuestion());
        dialog.show();
        // Pressed on another button, the key still reaches the dialog.
        QTest::keyClick(dialog.connectOnceButton(), Qt::Key(key));
        QCOMPARE(dialog.answer(), TrustAnswer::Cancel);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    void desktopUiAnswersAndHasTheTrustWrittenAfterwards_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<TrustAnswer>("answer");
        QTest::addColumn<int>("writes");
        QTest::newRow("Connect this time") << int(ConnectOnce) << TrustAnswer::ConnectOnce << 0;
        QTest::newRow("Always trust") << int(AlwaysTrust) << TrustAnswer::AlwaysTrust << 1;
        QTest::newRow("Cancel") << int(Cancel) << TrustAnswer::Cancel << 0;
    }

    void desktopUiAnswersAndHasTheTrustWrittenAfterwards() {
        QFETCH(int, choice);
        QFETCH(TrustAnswer, answer);
        QFETCH(int, writes);
        QWidget window;
        DesktopUi ui;
        ui.setWindow(&window);
        int written = 0;
        ui.setTrustRecordedHandler([&written] { ++written; });
        QString title;
        whenModal<CertificateTrustDialog>([&title, choice](CertificateTrustDialog& dialog) {
            title = dialog.windowTitle();
            buttonFor(dialog, choice)->click();
        });
        QCOMPARE(ui.askCertificateTrust(sampleQuestion()), answer);
        QCOMPARE(title, QStringLiteral("Certificate not trusted"));
        // Not before the session has had the answer and recorded the trust.
        QCOMPARE(written, 0);
        // Calls queued before this one have run when it runs.
        bool drained = false;
        QTimer::singleShot(0, &window, [&drained] { drained = true; });
        QTRY_VERIFY(drained);
        QCOMPARE(written, writes);
    }
};

}  // namespace kestrel

QTEST_MAIN(kestrel::CertificateTrustDialogTest)
#include "certificate_trust_dialog_test.moc"
