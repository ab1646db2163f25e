// The "TLS Settings" dialog, opened from the Connect dialog's Advanced: whether
// the host's certificate is checked, the extra trusted authorities, the client
// certificate and its key, the lowest TLS version, the certificate name to
// accept, the host's offer of negotiated TLS, and forgetting the certificates
// trusted before.
//
// It edits a copy of the values; the caller takes them back with values()
// only when the dialog was accepted.
#pragma once

#include <QDialog>
#include <string>

#include "config/settings.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

// The settings the TLS Settings dialog edits, with the same defaults as Settings.
struct TlsSettingsValues {
    int verify = 1;
    std::string cafile;
    std::string certfile;
    std::string keyfile;
    std::string minVersion = "1.2";
    std::string acceptName;
    int starttls = 1;
    std::string trust;

    static TlsSettingsValues fromSettings(const Settings& settings);
    void applyTo(Settings& settings) const;
    bool operator==(const TlsSettingsValues&) const = default;
};

class TlsSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit TlsSettingsDialog(const TlsSettingsValues& values, QWidget* parent = nullptr);

    // The values as they were given, or as the dialog left them on OK.
    const TlsSettingsValues& values() const { return values_; }

    // Refuses a client certificate without its key, and a key without its
    // certificate, saying what is missing; the dialog then stays open.
    // Otherwise reads the fields into the values and closes the dialog.
    void accept() override;

    QCheckBox* verify() const { return verify_; }
    QLineEdit* cafile() const { return cafile_; }
    QLineEdit* certfile() const { return certfile_; }
    QLineEdit* keyfile() const { return keyfile_; }
    QPushButton* cafileBrowse() const { return cafileBrowse_; }
    QPushButton* certfileBrowse() const { return certfileBrowse_; }
    QPushButton* keyfileBrowse() const { return keyfileBrowse_; }
    QComboBox* minVersion() const { return minVersion_; }
    // The note under the version, shown while 1.0 or 1.1 is chosen.
    QLabel* oldVersionNote() const { return oldVersionNote_; }
    QLineEdit* acceptName() const { return acceptName_; }
    QCheckBox* starttls() const { return starttls_; }
    QPushButton* forgetTrust() const { return forgetTrust_; }

  private:
    // A file field with its "Browse..." button, added to FORM under LABEL.
    QPushButton* addFileRow(QFormLayout* form, const QString& label, QLineEdit* field,
                            const QString& browseTitle);
    void versionChosen();
    void forgetTrustClicked();

    TlsSettingsValues values_;
    QCheckBox* verify_;
    QLineEdit* cafile_;
    QLineEdit* certfile_;
    QLineEdit* keyfile_;
    QPushButton* cafileBrowse_ = nullptr;
    QPushButton* certfileBrowse_ = nullptr;
    QPushButton* keyfileBrowse_ = nullptr;
    QComboBox* minVersion_;
    QLabel* oldVersionNote_;
    QLineEdit* acceptName_;
    QCheckBox* starttls_;
    QPushButton* forgetTrust_;
    // "Forget trusted certificates" was clicked: OK drops them.
    bool trustForgotten_ = false;
};

}  // namespace kestrel
