#include "app/tls_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
#include "config/help_topics.h"

namespace kestrel {
namespace {

// The versions offered, oldest first, and the one chosen for a stored value
// that is none of them.
constexpr const char* kVersions[] = {"1.0", "1.1", "1.2", "1.3"};
constexpr const char* kDefaultVersion = "1.2";
// Text fields are at least this many average characters wide.
constexpr int kFieldWidth = 40;

QCheckBox* checkBox(const char* label, int value, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(label), parent);
    box->setChecked(value != 0);
    return box;
}

QLineEdit* field(const std::string& text, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * kFieldWidth);
    return edit;
}

std::string fieldText(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

bool isOldVersion(const QString& version) {
    return version == QStringLiteral("1.0") || version == QStringLiteral("1.1");
}

}  // namespace

TlsSettingsValues TlsSettingsValues::fromSettings(const Settings& settings) {
    TlsSettingsValues values;
    values.verify = settings.tls_verify;
    values.cafile = settings.tls_cafile;
    values.certfile = settings.tls_certfile;
    values.keyfile = settings.tls_keyfile;
    values.minVersion = settings.tls_min_version;
    values.acceptName = settings.tls_accept_name;
    values.starttls = settings.starttls;
    values.trust = settings.tls_trust;
    return values;
}

void TlsSettingsValues::applyTo(Settings& settings) const {
    settings.tls_verify = verify;
    settings.tls_cafile = cafile;
    settings.tls_certfile = certfile;
    settings.tls_keyfile = keyfile;
    settings.tls_min_version = minVersion;
    settings.tls_accept_name = acceptName;
    settings.starttls = starttls;
    settings.tls_trust = trust;
}

TlsSettingsDialog::TlsSettingsDialog(const TlsSettingsValues& values, QWidget* parent)
    : QDialog(parent),
      values_(values),
      verify_(checkBox("Check the host's certificate (chain and name)", values.verify, this)),
      cafile_(field(values.cafile, this)),
      certfile_(field(values.certfile, this)),
      keyfile_(field(values.keyfile, this)),
      minVersion_(new QComboBox(this)),
      oldVersionNote_(new QLabel(QStringLiteral("Old versions also lower the security level so "
                                                "that old hosts with RSA key exchange and short "
                                                "keys can connect."),
                                 this)),
      acceptName_(field(values.acceptName, this)),
      starttls_(
          checkBox("Accept the host's offer of negotiated TLS (START_TLS)", values.starttls, this)),
      forgetTrust_(new QPushButton(QStringLiteral("Forget trusted certificates"), this)) {
    setWindowTitle(QStringLiteral("TLS Settings"));

    auto* form = new QFormLayout;
    cafileBrowse_ = addFileRow(form, QStringLiteral("Extra trusted authorities (PEM):"), cafile_,
                               QStringLiteral("Extra trusted authorities"));
    certfileBrowse_ = addFileRow(form, QStringLiteral("Client certificate (PEM):"), certfile_,
                                 QStringLiteral("Client certificate"));
    keyfileBrowse_ = addFileRow(form, QStringLiteral("Client key (PEM):"), keyfile_,
                                QStringLiteral("Client key"));

    for (const char* version : kVersions) {
        minVersion_->addItem(QString::fromLatin1(version));
    }
    const int stored = minVersion_->findText(QString::fromStdString(values.minVersion));
    minVersion_->setCurrentIndex(
        stored >= 0 ? stored : minVersion_->findText(QString::fromLatin1(kDefaultVersion)));
    form->addRow(QStringLiteral("Lowest TLS version:"), minVersion_);
    oldVersionNote_->setWordWrap(true);
    form->addRow(oldVersionNote_);
    connect(minVersion_, &QComboBox::currentIndexChanged, this, &TlsSettingsDialog::versionChosen);
    versionChosen();
    form->addRow(QStringLiteral("Certificate name to accept:"), acceptName_);

    // Entries are separated by blanks, so blanks alone hold none.
    forgetTrust_->setEnabled(!QString::fromStdString(values.trust).trimmed().isEmpty());
    forgetTrust_->setAutoDefault(false);
    connect(forgetTrust_, &QPushButton::clicked, this, &TlsSettingsDialog::forgetTrustClicked);
    auto* forgetRow = new QHBoxLayout;
    forgetRow->addWidget(forgetTrust_);
    forgetRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(verify_);
    layout->addLayout(form);
    layout->addWidget(starttls_);
    layout->addLayout(forgetRow);
    layout->addWidget(settingsDialogButtons(*this, kHelpContextBase + kTlsSettingsHelpCommand));
}

QPushButton* TlsSettingsDialog::addFileRow(QFormLayout* form, const QString& label,
                                           QLineEdit* field, const QString& browseTitle) {
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this, field, browseTitle] {
        const QString chosen = QFileDialog::getOpenFileName(
            this, browseTitle, field->text(),
            QStringLiteral("PEM files (*.pem *.crt *.cer *.key);;All files (*)"));
        if (!chosen.isEmpty()) {
            field->setText(chosen);
        }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(browse);
    form->addRow(label, row);
    return browse;
}

void TlsSettingsDialog::versionChosen() {
    oldVersionNote_->setVisible(isOldVersion(minVersion_->currentText()));
}

void TlsSettingsDialog::forgetTrustClicked() {
    trustForgotten_ = true;
    forgetTrust_->setEnabled(false);
}

void TlsSettingsDialog::accept() {
    const std::string certfile = fieldText(certfile_);
    const std::string keyfile = fieldText(keyfile_);
    if (!certfile.empty() && keyfile.empty()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The client certificate needs its key: choose the "
                                            "client key (PEM) as well."));
        keyfile_->setFocus();
        return;
    }
    if (certfile.empty() && !keyfile.empty()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The client key needs its certificate: choose the "
                                            "client certificate (PEM) as well."));
        certfile_->setFocus();
        return;
    }
    values_.verify = verify_->isChecked() ? 1 : 0;
    values_.cafile = fieldText(cafile_);
    values_.certfile = certfile;
    values_.keyfile = keyfile;
    values_.minVersion = minVersion_->currentText().toStdString();
    values_.acceptName = fieldText(acceptName_);
    values_.starttls = starttls_->isChecked() ? 1 : 0;
    if (trustForgotten_) {
        values_.trust.clear();
    }
    QDialog::accept();
}

}  // namespace kestrel
