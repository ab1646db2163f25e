#include "app/macro_title_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/help.h"
#include "config/help_topics.h"

namespace kestrel {

MacroTitleDialog::MacroTitleDialog(const std::string& title, QWidget* parent)
    : QDialog(parent),
      title_(new QLineEdit(QString::fromStdString(title).left(12), this)),
      addButton_(new QCheckBox(QStringLiteral("Add to toolbar as button"), this)) {
    setWindowTitle(QStringLiteral("Macro Title"));
    title_->setMaxLength(12);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { openHelp(kHelpContextBase + kMacroTitleHelpCommand, this); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Macro Title: (Will be shown in the menu)"), this));
    layout->addWidget(title_);
    layout->addWidget(addButton_);
    layout->addWidget(buttons);
    title_->setFocus();
    title_->selectAll();
}

MacroTitle MacroTitleDialog::answer() const {
    return {title_->text().toStdString(), addButton_->isChecked()};
}

}  // namespace kestrel
