#include "app/key_layout_dialog.h"

#include <QCheckBox>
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
#include "mapping/key_names.h"

namespace kestrel {

namespace text = key_layout_text;

KeyLayoutDialog::KeyLayoutDialog(KeyLayoutEditor& editor, QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      keys_(new QListWidget(this)),
      current_(new QLineEdit(this)),
      functions_(new QListWidget(this)),
      numPoint_(new QCheckBox(withAccessKey(text::kNumPoint, 'L'), this)),
      noCheck_(new QCheckBox(withAccessKey(text::kNoCheck, 'I'), this)),
      shiftArrow_(new QCheckBox(withAccessKey(text::kShiftArrow, 'r'), this)),
      save_(new QPushButton(withAccessKey(text::kSave, 'S'), this)),
      abort_(new QPushButton(withAccessKey(text::kAbort, 'A'), this)) {
    setWindowTitle(dialogText(text::kTitle));
    for (const std::string& key : editor_.keyListTexts()) {
        keys_->addItem(QString::fromStdString(key));
    }
    for (const HostFunction& function : kHostFunctions) {
        functions_->addItem(dialogText(function.name));
    }
    current_->setReadOnly(true);
    current_->setText(QString::fromStdString(editor_.currentFunction()));
    keys_->setCurrentRow(editor_.selected());
    functions_->setCurrentRow(0);
    numPoint_->setChecked(editor_.numPoint);
    noCheck_->setChecked(editor_.noCheck);
    shiftArrow_->setChecked(editor_.shiftArrow);

    connect(keys_, &QListWidget::currentRowChanged, this, [this](int row) {
        editor_.select(row);
        current_->setText(QString::fromStdString(editor_.currentFunction()));
    });
    // A single click only moves the selection; a double-click binds.
    connect(functions_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        editor_.assignFunction(functions_->row(item));
        current_->setText(QString::fromStdString(editor_.currentFunction()));
    });
    connect(numPoint_, &QCheckBox::toggled, this, [this](bool on) { editor_.numPoint = on; });
    connect(noCheck_, &QCheckBox::toggled, this, [this](bool on) { editor_.noCheck = on; });
    connect(shiftArrow_, &QCheckBox::toggled, this, [this](bool on) { editor_.shiftArrow = on; });

    auto* grid = new QGridLayout;
    auto* keysLabel = new QLabel(withAccessKey(text::kKeys, 'K'), this);
    keysLabel->setBuddy(keys_);
    auto* currentLabel = new QLabel(withAccessKey(text::kCurrentFunction, 'C'), this);
    currentLabel->setBuddy(current_);
    auto* functionsLabel = new QLabel(withAccessKey(text::kNewFunction, 'N'), this);
    functionsLabel->setBuddy(functions_);
    grid->addWidget(keysLabel, 0, 0);
    grid->addWidget(keys_, 1, 0, 3, 1);
    grid->addWidget(currentLabel, 0, 1);
    grid->addWidget(current_, 1, 1);
    grid->addWidget(functionsLabel, 2, 1);
    grid->addWidget(functions_, 3, 1);
    grid->setRowStretch(3, 1);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(save_, QDialogButtonBox::AcceptRole);
    buttons->addButton(abort_, QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    connect(help, &QPushButton::clicked, this,
            [this] { openHelp(helpContext(Command::KeyboardLayout), this); });
    save_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(numPoint_);
    layout->addWidget(noCheck_);
    layout->addWidget(shiftArrow_);
    setTabOrder(keys_, current_);
    setTabOrder(current_, functions_);
    setTabOrder(functions_, numPoint_);
    setTabOrder(numPoint_, noCheck_);
    setTabOrder(noCheck_, shiftArrow_);
    setTabOrder(shiftArrow_, save_);
    keys_->setFocus();
}

}  // namespace kestrel
