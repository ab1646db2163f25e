#include "app/simple_settings_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
#include "config/number_field.h"

namespace kestrel {
namespace {

// Text fields hold at most this many characters.
constexpr int kFieldLimit = 40;

QLineEdit* field(const std::string& text, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setMaxLength(kFieldLimit);
    // Wide enough for a good part of what it holds.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * kFieldLimit * 3 / 4);
    return edit;
}

QCheckBox* checkBox(const char* label, int value, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(label), parent);
    box->setChecked(value != 0);
    return box;
}

// The dialog's layout: CONTENT above OK, Cancel and the Help of COMMAND.
void finish(QDialog& dialog, QLayout* content, Command command) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(content);
    layout->addWidget(settingsDialogButtons(dialog, command));
}

int checked(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

}  // namespace

CursorDialog::CursorDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      shapes_(new QListWidget(this)),
      blink_(checkBox("Cursor &Blink", settings.blink, this)),
      crosshair_(checkBox("&Crosshair cursor", settings.crosshair, this)),
      mouse_(checkBox("&Mouse can select cursor position", settings.mouse_cursor, this)) {
    setWindowTitle(QStringLiteral("Cursor"));
    shapes_->addItems(
        {QStringLiteral("Full Block"), QStringLiteral("Half Block"), QStringLiteral("Underline")});
    shapes_->setCurrentRow(std::clamp(settings.cursortype, 0, 2));
    shapes_->setMaximumHeight(shapes_->sizeHintForRow(0) * 3 + 2 * shapes_->frameWidth() + 4);
    auto* label = new QLabel(QStringLiteral("&Shape:"), this);
    label->setBuddy(shapes_);
    auto* content = new QVBoxLayout;
    content->addWidget(label);
    content->addWidget(shapes_);
    content->addWidget(blink_);
    content->addWidget(crosshair_);
    content->addWidget(mouse_);
    finish(*this, content, Command::CursorSettings);
}

void CursorDialog::store(Settings& settings) const {
    settings.cursortype = std::max(0, shapes_->currentRow());
    settings.crosshair = checked(crosshair_);
    // A blinking crosshair would blink the whole cross: the crosshair wins.
    settings.blink = settings.crosshair ? 0 : checked(blink_);
    settings.mouse_cursor = checked(mouse_);
}

TermtypeDialog::TermtypeDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent), types_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Termtype"));
    types_->addItems({QStringLiteral("IBM-3278-2-E"), QStringLiteral("IBM-3278-3-E")});
    types_->setCurrentRow(settings.alternate == 32 ? 1 : 0);
    types_->setMaximumHeight(types_->sizeHintForRow(0) * 2 + 2 * types_->frameWidth() + 4);
    auto* content = new QVBoxLayout;
    content->addWidget(types_);
    finish(*this, content, Command::Termtype);
}

void TermtypeDialog::store(Settings& settings) const {
    settings.alternate = types_->currentRow() == 1 ? 32 : 24;
}

ProxyDialog::ProxyDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      host_(field(settings.proxy_host, this)),
      port_(field(std::to_string(settings.proxy_port), this)),
      syntax_(field(settings.proxy_syntax, this)),
      return_(field(settings.proxy_return, this)),
      enable_(checkBox("&Enable Proxy Server", settings.proxy_enable, this)),
      socks_(checkBox("Use  Protocol SOCKS  V. 4 ", settings.proxy_socks_enable, this)) {
    setWindowTitle(QStringLiteral("Proxy Configuration"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Proxy &Host:"), host_);
    fields->addRow(QStringLiteral("Proxy &Port:"), port_);
    fields->addRow(QStringLiteral("Proxy S&yntax:"), syntax_);
    fields->addRow(QStringLiteral("Proxy &Return Key:"), return_);
    auto* content = new QVBoxLayout;
    content->addLayout(fields);
    content->addWidget(enable_);
    content->addWidget(socks_);
    finish(*this, content, Command::ProxyConfiguration);
}

void ProxyDialog::store(Settings& settings) const {
    settings.proxy_host = host_->text().toStdString();
    if (const auto port = numberField(port_->text().toStdString())) {
        settings.proxy_port = *port;
    }
    settings.proxy_syntax = syntax_->text().toStdString();
    settings.proxy_return = return_->text().toStdString();
    settings.proxy_enable = checked(enable_);
    settings.proxy_socks_enable = checked(socks_);
}

AutoLoginDialog::AutoLoginDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      user_(field(settings.user, this)),
      password_(field(settings.password, this)),
      enable_(checkBox("&Enable Auto Login", settings.autologin, this)) {
    setWindowTitle(QStringLiteral("Auto Login"));
    password_->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&User:"), user_);
    fields->addRow(QStringLiteral("&Password:"), password_);
    auto* content = new QVBoxLayout;
    content->addLayout(fields);
    content->addWidget(enable_);
    finish(*this, content, Command::AutoLogin);
}

void AutoLoginDialog::store(Settings& settings) const {
    settings.user = user_->text().toStdString();
    settings.password = password_->text().toStdString();
    settings.autologin = checked(enable_);
}

LogDialog::LogDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      file_(field(settings.logname, this)),
      enable_(checkBox("&Enable log to file", settings.log_enable, this)),
      negotiation_(checkBox("Show &Negotiation", settings.show_negotiation, this)) {
    setWindowTitle(QStringLiteral("Log data traffic"));
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    connect(browse, &QPushButton::clicked, this, &LogDialog::browse);
    auto* row = new QHBoxLayout;
    row->addWidget(file_);
    row->addWidget(browse);
    auto* label = new QLabel(QStringLiteral("&Log file name:"), this);
    label->setBuddy(file_);
    auto* fields = new QFormLayout;
    fields->addRow(label, row);
    auto* content = new QVBoxLayout;
    content->addLayout(fields);
    content->addWidget(enable_);
    content->addWidget(negotiation_);
    finish(*this, content, Command::LogTraffic);
}

void LogDialog::browse() {
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Log file name"), file_->text(),
                                     QStringLiteral("Text files (*.txt);;All files (*.*)"), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (chosen.size() > kFieldLimit) {
        // Cut, it would name another file.
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The log file name may have at most %1 characters; "
                                            "choose a file with a shorter path.")
                                 .arg(kFieldLimit));
    } else if (!chosen.isEmpty()) {
        file_->setText(chosen);
    }
}

void LogDialog::store(Settings& settings) const {
    settings.logname = file_->text().toStdString();
    settings.log_enable = checked(enable_);
    settings.show_negotiation = checked(negotiation_);
}

}  // namespace kestrel
