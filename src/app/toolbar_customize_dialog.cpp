// The toolbar customisation dialog. The list of buttons that can be offered is
// read from the arrangement when the dialog opens (and after Reset); both lists
// are drawn again from it and the toolbar's commands after every change.
#include "app/toolbar_customize_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/toolbar_icons.h"
#include "config/command_table.h"

namespace kestrel {
namespace {

// The room for a button's text in the list, its terminator included; a button
// whose text does not fit is listed under its command's label.
constexpr std::size_t kTextBufferSize = 80;

QPushButton* dialogButton(const char* text, const char* name) {
    auto* button = new QPushButton(QString::fromUtf8(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// A transparent icon, so that the separator's name lines up with the others.
QIcon blankIcon() {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

}  // namespace

ToolbarCustomizeDialog::ToolbarCustomizeDialog(ToolbarSlots& arrangement, std::vector<int> toolbar,
                                               QWidget* parent)
    : QDialog(parent),
      arrangement_(arrangement),
      toolbar_(std::move(toolbar)),
      available_(new QListWidget),
      current_(new QListWidget),
      add_(dialogButton("&Add ->", "add")),
      remove_(dialogButton("<- &Remove", "remove")),
      up_(dialogButton("Move &Up", "moveUp")),
      down_(dialogButton("Move &Down", "moveDown")) {
    setWindowTitle(QStringLiteral("Customize Toolbar"));
    available_->setObjectName(QStringLiteral("available"));
    current_->setObjectName(QStringLiteral("current"));
    for (QListWidget* list : {available_, current_}) {
        list->setIconSize(QSize(16, 16));
    }
    QPushButton* close = dialogButton("&Close", "close");
    QPushButton* reset = dialogButton("R&eset", "reset");
    close->setDefault(true);

    auto* availableLabel = new QLabel(QStringLiteral("A&vailable toolbar buttons:"));
    availableLabel->setBuddy(available_);
    auto* currentLabel = new QLabel(QStringLiteral("Current &toolbar buttons:"));
    currentLabel->setBuddy(current_);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(close);
    side->addWidget(reset);
    side->addStretch();
    side->addWidget(up_);
    side->addWidget(down_);
    auto* grid = new QGridLayout(this);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(currentLabel, 0, 2);
    grid->addWidget(available_, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(current_, 1, 2);
    grid->addLayout(side, 0, 3, 2, 1);

    connect(add_, &QPushButton::clicked, this, &ToolbarCustomizeDialog::addButton);
    connect(remove_, &QPushButton::clicked, this, &ToolbarCustomizeDialog::removeButton);
    connect(up_, &QPushButton::clicked, this, [this] { moveButton(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveButton(1); });
    connect(reset, &QPushButton::clicked, this, &ToolbarCustomizeDialog::resetToolbar);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(available_, &QListWidget::itemDoubleClicked, this, &ToolbarCustomizeDialog::addButton);
    connect(current_, &QListWidget::itemDoubleClicked, this, &ToolbarCustomizeDialog::removeButton);
    connect(available_, &QListWidget::currentRowChanged, this,
            &ToolbarCustomizeDialog::updateButtons);
    connect(current_, &QListWidget::currentRowChanged, this,
            &ToolbarCustomizeDialog::updateButtons);

    readCatalogue();
    showLists(-1, -1);
}

// The arrangement's entries in position order, the slot without a command left
// out; each under its text when that fits the list, else its command's label.
void ToolbarCustomizeDialog::readCatalogue() {
    catalogue_.clear();
    for (int index = 0;; ++index) {
        const std::optional<ToolbarButtonInfo> info =
            arrangement_.buttonInfo(index, kTextBufferSize);
        if (!info) {
            break;
        }
        if (!info->offered) {
            continue;
        }
        const QString label =
            info->text.empty()
                ? QString::fromUtf8(commandInfo(Command(info->command)).label).remove('&')
                : QString::fromStdString(info->text);
        catalogue_.push_back({info->command, info->slot, label});
    }
}

const ToolbarCustomizeDialog::Entry* ToolbarCustomizeDialog::entryFor(int command) const {
    const auto entry = std::find_if(catalogue_.begin(), catalogue_.end(),
                                    [command](const Entry& e) { return e.command == command; });
    return entry == catalogue_.end() ? nullptr : &*entry;
}

void ToolbarCustomizeDialog::showLists(int availableRow, int toolbarRow) {
    // An entry without a button is a separator.
    auto show = [](QListWidget* list, const Entry* entry) {
        auto* item = entry ? new QListWidgetItem(toolbarIcon(entry->slot), entry->label, list)
                           : new QListWidgetItem(blankIcon(), QStringLiteral("Separator"), list);
        item->setData(Qt::UserRole, entry ? entry->command : 0);
    };
    available_->clear();
    // A separator can always be added, as often as wanted.
    show(available_, nullptr);
    for (const Entry& entry : catalogue_) {
        if (std::find(toolbar_.begin(), toolbar_.end(), entry.command) == toolbar_.end()) {
            show(available_, &entry);
        }
    }
    current_->clear();
    for (int command : toolbar_) {
        show(current_, entryFor(command));
    }
    available_->setCurrentRow(std::min(availableRow, available_->count() - 1));
    current_->setCurrentRow(std::min(toolbarRow, current_->count() - 1));
    updateButtons();
}

void ToolbarCustomizeDialog::changed(int availableRow, int toolbarRow) {
    arrangement_.arrange(toolbar_);
    showLists(availableRow, toolbarRow);
    emit toolbarChanged(toolbar_);
}

// The chosen entry goes before the chosen toolbar entry, which stays chosen, or
// at the end when none is chosen.
void ToolbarCustomizeDialog::addButton() {
    const int from = available_->currentRow();
    if (from < 0) {
        return;
    }
    const int command = available_->item(from)->data(Qt::UserRole).toInt();
    const int at = current_->currentRow();
    if (at < 0) {
        toolbar_.push_back(command);
        changed(from, -1);
    } else {
        toolbar_.insert(toolbar_.begin() + at, command);
        changed(from, at + 1);
    }
}

void ToolbarCustomizeDialog::removeButton() {
    const int at = current_->currentRow();
    if (at < 0) {
        return;
    }
    toolbar_.erase(toolbar_.begin() + at);
    changed(available_->currentRow(), at);
}

void ToolbarCustomizeDialog::moveButton(int by) {
    const int at = current_->currentRow();
    const int to = at + by;
    if (at < 0 || to < 0 || to >= int(toolbar_.size())) {
        return;
    }
    std::swap(toolbar_[at], toolbar_[to]);
    changed(available_->currentRow(), to);
}

void ToolbarCustomizeDialog::resetToolbar() {
    arrangement_.reset();
    readCatalogue();
    toolbar_.clear();
    for (const ToolbarButton& button : arrangement_.buttons()) {
        toolbar_.push_back(button.command);
    }
    showLists(-1, -1);
    emit toolbarChanged(toolbar_);
}

void ToolbarCustomizeDialog::updateButtons() {
    const int at = current_->currentRow();
    add_->setEnabled(available_->currentRow() >= 0);
    remove_->setEnabled(at >= 0);
    up_->setEnabled(at > 0);
    down_->setEnabled(at >= 0 && at + 1 < current_->count());
}

}  // namespace kestrel
