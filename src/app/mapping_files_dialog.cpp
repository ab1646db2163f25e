#include "app/mapping_files_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/help.h"
#include "app/mapping_dialog_text.h"
#include "config/help_topics.h"
#include "config/mapping_settings.h"
#include "mapping/ebcdic_file.h"

namespace kestrel {
namespace {

QLineEdit* pathField(const std::string& value, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setMaxLength(int(kMappingFieldMaxLength));
    field->setText(QString::fromStdString(value));
    // Room for a long path without making the dialog as wide as 80 characters.
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 48);
    return field;
}

}  // namespace

MappingFilesDialog::MappingFilesDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      form_(mappingFileNames(settings)),
      keyFile_(pathField(settings.keyname, this)),
      ebcdicFile_(pathField(settings.ebcdic_id, this)),
      recordDirectory_(pathField(settings.recordcatalog, this)),
      codePages_(new QListWidget(this)),
      help_(new QPushButton(QStringLiteral("&Help"), this)) {
    setWindowTitle(dialogText(mapping_files_text::kTitle));
    for (const CodePageChoice& choice : kCodePageChoices) {
        codePages_->addItem(dialogText(choice.name));
    }
    // Nothing is chosen until the user picks a code page: the field keeps its file.
    codePages_->setCurrentRow(-1);
    codePages_->setMinimumWidth(codePages_->sizeHintForColumn(0) + 32);
    connect(codePages_, &QListWidget::currentRowChanged, this, [this](int row) {
        form_.selectCodePage(row);
        ebcdicFile_->setText(QString::fromStdString(form_.names.ebcdicId));
    });

    auto* grid = new QGridLayout;
    auto addField = [&](int row, std::string_view text, QChar key, QLineEdit* field) {
        auto* label = new QLabel(withAccessKey(text, key), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    addField(0, mapping_files_text::kKeyFile, 'F', keyFile_);
    addField(1, mapping_files_text::kEbcdicFile, 'E', ebcdicFile_);
    grid->addWidget(new QLabel(dialogText(mapping_files_text::kCodePageArrow), this), 1, 2);
    auto* codePageLabel = new QLabel(QStringLiteral("&Code page:"), this);
    codePageLabel->setBuddy(codePages_);
    grid->addWidget(codePageLabel, 0, 3);
    grid->addWidget(codePages_, 1, 3, 3, 1);
    addField(2, mapping_files_text::kRecordDirectory, 'D', recordDirectory_);
    grid->setRowStretch(3, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(help_, &QPushButton::clicked, this,
            [this] { openHelp(helpContext(Command::Language), this); });
    buttons->addButton(help_, QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setTabOrder(keyFile_, ebcdicFile_);
    setTabOrder(ebcdicFile_, codePages_);
    setTabOrder(codePages_, recordDirectory_);
    keyFile_->setFocus();
}

void MappingFilesDialog::store(Settings& settings) const {
    settings.keyname = keyFile_->text().toStdString();
    settings.ebcdic_id = ebcdicFile_->text().toStdString();
    settings.recordcatalog = recordDirectory_->text().toStdString();
}

}  // namespace kestrel
