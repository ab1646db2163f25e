#include "app/certificate_trust_dialog.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace kestrel {
namespace {

// "HOST:PORT", with an IPv6 address in brackets so that its port stands apart.
QString hostAndPort(const TrustQuestion& question) {
    const QString host = QString::fromStdString(question.host);
    const QString shown = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(shown).arg(question.port);
}

// A label for text that comes from the host: never read as markup, and
// selectable so that it can be copied.
QLabel* hostText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

QString joined(const std::vector<std::string>& parts, const QString& separator) {
    QStringList list;
    for (const std::string& part : parts) {
        list << QString::fromStdString(part);
    }
    return list.join(separator);
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    // Only Cancel answers Enter, whichever button has the focus.
    made->setAutoDefault(false);
    return made;
}

}  // namespace

CertificateTrustDialog::CertificateTrustDialog(const TrustQuestion& question, QWidget* parent)
    : QDialog(parent),
      connectOnce_(button(QStringLiteral("Connect this time"), this)),
      alwaysTrust_(button(
          QStringLiteral("Always trust this certificate for %1").arg(hostAndPort(question)), this)),
      cancel_(button(QStringLiteral("Cancel"), this)) {
    setWindowTitle(question.changed ? QStringLiteral("Certificate changed")
                                    : QStringLiteral("Certificate not trusted"));
    auto* layout = new QVBoxLayout(this);
    if (question.changed) {
        layout->addWidget(hostText(QStringLiteral("The certificate of %1 differs from the one "
                                                  "trusted before.")
                                       .arg(hostAndPort(question)),
                                   this));
    }
    layout->addWidget(hostText(joined(question.reasons, QStringLiteral("\n")), this));

    const CertificateSummary& certificate = question.certificate;
    auto* details = new QFormLayout;
    details->addRow(QStringLiteral("Subject:"),
                    hostText(QString::fromStdString(certificate.subject), this));
    details->addRow(QStringLiteral("Issuer:"),
                    hostText(QString::fromStdString(certificate.issuer), this));
    details->addRow(QStringLiteral("Valid from:"),
                    hostText(QString::fromStdString(certificate.notBefore), this));
    details->addRow(QStringLiteral("Valid to:"),
                    hostText(QString::fromStdString(certificate.notAfter), this));
    details->addRow(QStringLiteral("Names:"),
                    hostText(joined(certificate.names, QStringLiteral(", ")), this));
    QLabel* fingerprint = hostText(QString::fromStdString(certificate.fingerprint), this);
    fingerprint->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    details->addRow(QStringLiteral("SHA-256 fingerprint:"), fingerprint);
    layout->addLayout(details);

    // Going on is never the default: Enter and Escape both cancel.
    cancel_->setDefault(true);
    connect(connectOnce_, &QPushButton::clicked, this,
            [this] { answerWith(TrustAnswer::ConnectOnce); });
    connect(alwaysTrust_, &QPushButton::clicked, this,
            [this] { answerWith(TrustAnswer::AlwaysTrust); });
    connect(cancel_, &QPushButton::clicked, this, [this] { answerWith(TrustAnswer::Cancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(connectOnce_);
    buttons->addWidget(alwaysTrust_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    cancel_->setFocus();
}

void CertificateTrustDialog::answerWith(TrustAnswer answer) {
    answer_ = answer;
    if (answer == TrustAnswer::Cancel) {
        reject();
    } else {
        accept();
    }
}

}  // namespace kestrel
