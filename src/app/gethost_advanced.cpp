#include "app/gethost_advanced.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

namespace kestrel {
namespace {

constexpr int kPortLength = 20;
constexpr int kKeepAliveNotice = 32866;

QCheckBox* addCheckBox(QVBoxLayout* layout, const char* label, int value) {
    auto* box = new QCheckBox(QString::fromUtf8(label));
    box->setChecked(value != 0);
    layout->addWidget(box);
    return box;
}

}  // namespace

ConnectAdvancedValues ConnectAdvancedValues::fromSettings(const Settings& settings) {
    ConnectAdvancedValues values;
    values.port = settings.port;
    values.autoconnect = settings.autoconnect;
    values.autoreconnect = settings.autoreconnect;
    values.exit = settings.exit;
    values.confirm = settings.confirm;
    values.alive = settings.alive;
    values.ssl = settings.ssl;
    values.tls = settings.tls;
    values.tlsSettings = TlsSettingsValues::fromSettings(settings);
    return values;
}

void ConnectAdvancedValues::applyTo(Settings& settings) const {
    settings.port = port;
    settings.autoconnect = autoconnect;
    settings.autoreconnect = autoreconnect;
    settings.exit = exit;
    settings.confirm = confirm;
    settings.alive = alive;
    settings.ssl = ssl;
    settings.tls = tls;
    tlsSettings.applyTo(settings);
}

ConnectAdvancedDialog::ConnectAdvancedDialog(const ConnectAdvancedValues& values, UserInterface& ui,
                                             QWidget* parent)
    : QDialog(parent), values_(values), ui_(ui), tlsSettings_(values.tlsSettings) {
    setWindowTitle(QStringLiteral("Connect - Advanced"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    port_ = new QLineEdit(QString::number(values.port));
    port_->setMaxLength(kPortLength);
    form->addRow(QStringLiteral("Port:"), port_);
    layout->addLayout(form);

    autoconnect_ = addCheckBox(layout, "Use as default &Host", values.autoconnect);
    autoreconnect_ = addCheckBox(layout, "Auto &Reconnect", values.autoreconnect);
    exit_ = addCheckBox(layout, "&Exit on session termination", values.exit);
    confirm_ = addCheckBox(layout, "Confirm Exit", values.confirm);
    alive_ = addCheckBox(layout, "Send Keep-Alive every 15 second", values.alive);
    // clicked() comes only from the user, so the initial state raises no notice.
    connect(alive_, &QCheckBox::clicked, this, &ConnectAdvancedDialog::keepAliveClicked);

    // TLS, when on, is used instead of SSL 3.0 whatever ssl holds.
    noEncryption_ = new QRadioButton(QStringLiteral("No encryption"));
    ssl_ = new QRadioButton(QStringLiteral("SSL 3.0 (old hosts)"));
    tls_ = new QRadioButton(QStringLiteral("TLS"));
    (values.tls ? tls_ : values.ssl ? ssl_ : noEncryption_)->setChecked(true);
    // Always open: the TLS settings also count when a host offers negotiated
    // TLS on a connection begun without encryption.
    tlsSettingsButton_ = new QPushButton(QStringLiteral("TLS Settings..."));
    tlsSettingsButton_->setAutoDefault(false);
    connect(tlsSettingsButton_, &QPushButton::clicked, this,
            &ConnectAdvancedDialog::openTlsSettings);
    auto* choices = new QVBoxLayout;
    choices->addWidget(noEncryption_);
    choices->addWidget(ssl_);
    auto* tlsRow = new QHBoxLayout;
    tlsRow->addWidget(tls_);
    tlsRow->addStretch();
    tlsRow->addWidget(tlsSettingsButton_);
    choices->addLayout(tlsRow);
    auto* encryption = new QFormLayout;
    encryption->addRow(QStringLiteral("Encryption:"), choices);
    layout->addLayout(encryption);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectAdvancedDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectAdvancedDialog::reject);
    layout->addWidget(buttons);
}

void ConnectAdvancedDialog::keepAliveClicked(bool checked) {
    if (checked) {
        ui_.showMessage(kKeepAliveNotice, MessageIcon::Warning);
    }
}

void ConnectAdvancedDialog::openTlsSettings() {
    TlsSettingsDialog dialog(tlsSettings_, this);
    if (dialog.exec() == QDialog::Accepted) {
        tlsSettings_ = dialog.values();
    }
}

void ConnectAdvancedDialog::accept() {
    // A port that does not read as a number keeps the previous one.
    int port = 0;
    const QByteArray text = port_->text().toUtf8();
    if (std::sscanf(text.constData(), "%d", &port) == 1) {
        values_.port = port;
    }
    values_.autoconnect = autoconnect_->isChecked() ? 1 : 0;
    values_.autoreconnect = autoreconnect_->isChecked() ? 1 : 0;
    values_.exit = exit_->isChecked() ? 1 : 0;
    values_.confirm = confirm_->isChecked() ? 1 : 0;
    values_.alive = alive_->isChecked() ? 1 : 0;
    values_.ssl = ssl_->isChecked() ? 1 : 0;
    values_.tls = tls_->isChecked() ? 1 : 0;
    values_.tlsSettings = tlsSettings_;
    QDialog::accept();
}

}  // namespace kestrel
