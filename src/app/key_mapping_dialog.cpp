#include "app/key_mapping_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

KeyMappingDialog::KeyMappingDialog(const KeyMappingListing& listing, QWidget* parent)
    : QDialog(parent), headings_(new QLabel(this)), lines_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Keyboard Mapping"));
    // The lines are laid out in columns of characters: a fixed-pitch font keeps
    // the headings over their columns.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    headings_->setFont(fixed);
    lines_->setFont(fixed);
    headings_->setText(
        QString::fromStdString(KeyMappingListing::format("Assigned PC Key", "IBM Host Function")));
    headings_->setTextFormat(Qt::PlainText);
    headings_->setIndent(lines_->frameWidth() + 2);
    for (const std::string& line : listing.lines()) {
        lines_->addItem(QString::fromStdString(line));
    }
    lines_->setCurrentRow(0);
    lines_->setMinimumSize(lines_->fontMetrics().averageCharWidth() * 44,
                           lines_->fontMetrics().height() * 20);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headings_);
    layout->addWidget(lines_);
    layout->addWidget(buttons);
    lines_->setFocus();
}

}  // namespace kestrel
