// The small settings dialogs: Cursor, Termtype, Proxy Configuration, Auto
// Login and Log data traffic. Each opens on a copy of the settings and writes
// its fields back into a record only when asked, after OK.
#pragma once

#include <QDialog>

#include "config/settings.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace kestrel {

// "Cursor": the shape, blinking, the crosshair and whether a click places the
// cursor. A crosshair turns blinking off.
class CursorDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CursorDialog(const Settings& settings, QWidget* parent = nullptr);
    void store(Settings& settings) const;

    QListWidget* shapes() const { return shapes_; }
    QCheckBox* blink() const { return blink_; }
    QCheckBox* crosshair() const { return crosshair_; }
    QCheckBox* mouse() const { return mouse_; }

  private:
    QListWidget* shapes_;
    QCheckBox* blink_;
    QCheckBox* crosshair_;
    QCheckBox* mouse_;
};

// "Termtype": model 2 (24 rows) or model 3 (32 rows), used at the next
// connection.
class TermtypeDialog : public QDialog {
    Q_OBJECT

  public:
    explicit TermtypeDialog(const Settings& settings, QWidget* parent = nullptr);
    void store(Settings& settings) const;

    QListWidget* types() const { return types_; }

  private:
    QListWidget* types_;
};

// "Proxy Configuration": the proxy's host, port, login syntax and return key,
// and whether it is used, with SOCKS 4 or the text login.
class ProxyDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ProxyDialog(const Settings& settings, QWidget* parent = nullptr);
    // A port that is not a number leaves proxy_port as it is.
    void store(Settings& settings) const;

    QLineEdit* host() const { return host_; }
    QLineEdit* port() const { return port_; }
    QLineEdit* syntax() const { return syntax_; }
    QLineEdit* returnKey() const { return return_; }
    QCheckBox* enable() const { return enable_; }
    QCheckBox* socks() const { return socks_; }

  private:
    QLineEdit* host_;
    QLineEdit* port_;
    QLineEdit* syntax_;
    QLineEdit* return_;
    QCheckBox* enable_;
    QCheckBox* socks_;
};

// "Auto Login": the user and password typed into the first screen.
class AutoLoginDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AutoLoginDialog(const Settings& settings, QWidget* parent = nullptr);
    void store(Settings& settings) const;

    QLineEdit* user() const { return user_; }
    QLineEdit* password() const { return password_; }
    QCheckBox* enable() const { return enable_; }

  private:
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* enable_;
};

// "Log data traffic": the log file, whether the log is written, and whether
// the negotiation is shown.
class LogDialog : public QDialog {
    Q_OBJECT

  public:
    explicit LogDialog(const Settings& settings, QWidget* parent = nullptr);
    void store(Settings& settings) const;

    QLineEdit* file() const { return file_; }
    QCheckBox* enable() const { return enable_; }
    QCheckBox* negotiation() const { return negotiation_; }

  private:
    void browse();

    QLineEdit* file_;
    QCheckBox* enable_;
    QCheckBox* negotiation_;
};

}  // namespace kestrel
