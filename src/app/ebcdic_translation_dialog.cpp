#include "app/ebcdic_translation_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/help.h"
#include "app/mapping_dialog_text.h"
#include "config/help_topics.h"

namespace kestrel {
namespace {

constexpr int kInsertValueLength = 2;

// Both dialogs open the editor's help topic.
void addHelpButton(QDialogButtonBox* buttons, QWidget* dialog) {
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog] { openHelp(helpContext(Command::EbcdicTranslation), dialog); });
}

}  // namespace

InsertEbcdicDialog::InsertEbcdicDialog(std::function<bool(const std::string&)> add, QWidget* parent)
    : QDialog(parent),
      value_(new QLineEdit(this)),
      add_(new QPushButton(QStringLiteral("A&dd"), this)) {
    setWindowTitle(QStringLiteral("Insert EBCDIC value"));
    value_->setMaxLength(kInsertValueLength);
    value_->setFixedWidth(value_->fontMetrics().averageCharWidth() * 6 + 12);
    auto* label = new QLabel(QStringLiteral("&EBCDIC value (hex):"), this);
    label->setBuddy(value_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(value_);
    row->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(add_, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abort"), QDialogButtonBox::RejectRole);
    addHelpButton(buttons, this);
    add_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this, add = std::move(add)] {
        if (add(value_->text().toStdString())) {
            accept();
        } else {
            value_->selectAll();
            value_->setFocus();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    value_->setFocus();
}

EbcdicTranslationDialog::EbcdicTranslationDialog(EbcdicEditor& editor, QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      ebcdic_(new QListWidget(this)),
      current_(new QLineEdit(this)),
      ascii_(new QListWidget(this)),
      save_(new QPushButton(QStringLiteral("&Save to File"), this)),
      abort_(new QPushButton(QStringLiteral("&Abort"), this)) {
    setWindowTitle(QStringLiteral("Define EBCDIC <-> ASCII Translation"));
    // Hexadecimal values in columns: a fixed-pitch font lines them up.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ebcdic_->setFont(fixed);
    ascii_->setFont(fixed);
    current_->setFont(fixed);
    for (int value = 0; value < 256; ++value) {
        ascii_->addItem(QString::fromLatin1(asciiListText(uint8_t(value))));
    }
    ascii_->setCurrentRow(0);
    current_->setReadOnly(true);
    fillEbcdicValues();
    const int column = ebcdic_->fontMetrics().averageCharWidth();
    ebcdic_->setMinimumWidth(column * 12);
    ascii_->setMinimumWidth(column * 18);
    ebcdic_->setMinimumHeight(ebcdic_->fontMetrics().height() * 18);
    ebcdic_->installEventFilter(this);

    connect(ebcdic_, &QListWidget::currentRowChanged, this, [this](int row) {
        editor_.select(row);
        current_->setText(QString::fromLatin1(editor_.currentMappingText()));
    });
    // A single click only moves the selection; a double-click assigns.
    connect(ascii_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        editor_.assignAscii(uint8_t(ascii_->row(item)));
        current_->setText(QString::fromLatin1(editor_.currentMappingText()));
    });

    auto* grid = new QGridLayout;
    auto* ebcdicLabel = new QLabel(QStringLiteral("&EBCDIC Value:"), this);
    ebcdicLabel->setBuddy(ebcdic_);
    auto* currentLabel = new QLabel(QStringLiteral("&Current ASCII Mapping:"), this);
    currentLabel->setBuddy(current_);
    auto* asciiLabel = new QLabel(QStringLiteral("&New ASCII Mapping:"), this);
    asciiLabel->setBuddy(ascii_);
    grid->addWidget(ebcdicLabel, 0, 0);
    grid->addWidget(ebcdic_, 1, 0, 3, 1);
    grid->addWidget(currentLabel, 0, 1);
    grid->addWidget(current_, 1, 1);
    grid->addWidget(asciiLabel, 2, 1);
    grid->addWidget(ascii_, 3, 1);
    grid->setRowStretch(3, 1);
    auto* hint = new QLabel(QStringLiteral("Insert adds a value, Delete removes it."), this);
    hint->setEnabled(false);
    grid->addWidget(hint, 4, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(save_, QDialogButtonBox::AcceptRole);
    buttons->addButton(abort_, QDialogButtonBox::RejectRole);
    addHelpButton(buttons, this);
    save_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons);
    setTabOrder(ebcdic_, current_);
    setTabOrder(current_, ascii_);
    setTabOrder(ascii_, save_);
    ebcdic_->setFocus();
}

void EbcdicTranslationDialog::fillEbcdicValues() {
    const QSignalBlocker quiet(ebcdic_);
    ebcdic_->clear();
    for (const EbcdicPair& pair : editor_.pairs()) {
        ebcdic_->addItem(QString::fromLatin1(ebcdicListText(pair.ebcdic)));
    }
    ebcdic_->setCurrentRow(editor_.selected());
    current_->setText(QString::fromLatin1(editor_.currentMappingText()));
}

bool EbcdicTranslationDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ebcdic_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            insertPair();
            return true;
        }
        if (key == Qt::Key_Delete) {
            deletePair();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EbcdicTranslationDialog::insertPair() {
    // An empty list has its caret at the start.
    const int caret = std::max(0, ebcdic_->currentRow());
    InsertEbcdicDialog dialog(
        [this, caret](const std::string& text) { return editor_.insertPair(text, caret); }, this);
    if (dialog.exec() == QDialog::Accepted) {
        fillEbcdicValues();
    }
}

void EbcdicTranslationDialog::deletePair() {
    editor_.deletePair(ebcdic_->currentRow());
    fillEbcdicValues();
}

}  // namespace kestrel
