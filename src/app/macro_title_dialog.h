// The "Macro Title" dialog: the title of a macro about to be recorded, shown
// in the menu, and whether it also becomes a toolbar button.
#pragma once

#include <QDialog>
#include <string>

#include "platform/user_interface.h"

class QCheckBox;
class QLineEdit;

namespace kestrel {

class MacroTitleDialog : public QDialog {
    Q_OBJECT

  public:
    // The dialog for a macro whose title is now TITLE (UTF-8).
    explicit MacroTitleDialog(const std::string& title, QWidget* parent = nullptr);

    // What the user entered.
    MacroTitle answer() const;

    QLineEdit* titleEdit() const { return title_; }
    QCheckBox* buttonBox() const { return addButton_; }

  private:
    QLineEdit* title_;
    QCheckBox* addButton_;
};

}  // namespace kestrel
