// The "Connect - Advanced" dialog: the port, the connection switches and the
// encryption (none, SSL 3.0 or TLS), with the TLS Settings dialog.
//
// It edits a copy of the values; the caller takes them back with values()
// only when the dialog was accepted.
#pragma once

#include <QDialog>

#include "app/tls_settings_dialog.h"
#include "config/settings.h"
#include "platform/user_interface.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrel {

// The settings the Advanced dialog edits, with the same defaults as Settings.
struct ConnectAdvancedValues {
    int port = 23;
    int autoconnect = 0;
    int autoreconnect = 0;
    int exit = 0;
    int confirm = 1;
    int alive = 0;
    int ssl = 0;
    int tls = 0;  // used instead of ssl when on
    // The TLS Settings dialog's values; they count for a host's offer of
    // negotiated TLS too, so they are kept whatever the encryption.
    TlsSettingsValues tlsSettings;

    static ConnectAdvancedValues fromSettings(const Settings& settings);
    void applyTo(Settings& settings) const;
};

class ConnectAdvancedDialog : public QDialog {
    Q_OBJECT

  public:
    ConnectAdvancedDialog(const ConnectAdvancedValues& values, UserInterface& ui,
                          QWidget* parent = nullptr);

    // The values as they were given, or as the dialog left them on OK.
    const ConnectAdvancedValues& values() const { return values_; }

    // Reads the fields into the values, then closes the dialog.
    void accept() override;

    // Opens the TLS Settings dialog ("TLS Settings..."); what it confirms
    // becomes part of the values on OK here.
    void openTlsSettings();

  private:
    void keepAliveClicked(bool checked);

    ConnectAdvancedValues values_;
    UserInterface& ui_;
    QLineEdit* port_;
    QCheckBox* autoconnect_;
    QCheckBox* autoreconnect_;
    QCheckBox* exit_;
    QCheckBox* confirm_;
    QCheckBox* alive_;
    QRadioButton* noEncryption_;
    QRadioButton* ssl_;
    QRadioButton* tls_;
    QPushButton* tlsSettingsButton_;
    // The TLS Settings as last confirmed, until OK or Cancel here.
    TlsSettingsValues tlsSettings_;
};

}  // namespace kestrel
