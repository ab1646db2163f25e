// The "Define Keyboard Layout" dialog over a KeyLayoutEditor: the keys of the
// mapping file, the function each is bound to, the 3270 functions to bind them
// to, and the three keyboard options. A double-click on a function binds the
// selected key to it. The editor holds the edits; "Save to File" accepts the
// dialog and "Abort" rejects it, so the caller saves or drops them.
#pragma once

#include <QDialog>

#include "mapping/key_layout_editor.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kestrel {

class KeyLayoutDialog : public QDialog {
    Q_OBJECT

  public:
    // EDITOR is open; its check boxes are set from the settings.
    explicit KeyLayoutDialog(KeyLayoutEditor& editor, QWidget* parent = nullptr);

    QListWidget* keys() const { return keys_; }
    QLineEdit* currentFunction() const { return current_; }
    QListWidget* functions() const { return functions_; }
    QCheckBox* numPoint() const { return numPoint_; }
    QCheckBox* noCheck() const { return noCheck_; }
    QCheckBox* shiftArrow() const { return shiftArrow_; }
    QPushButton* save() const { return save_; }
    QPushButton* abort() const { return abort_; }

  private:
    KeyLayoutEditor& editor_;
    QListWidget* keys_;
    QLineEdit* current_;
    QListWidget* functions_;
    QCheckBox* numPoint_;
    QCheckBox* noCheck_;
    QCheckBox* shiftArrow_;
    QPushButton* save_;
    QPushButton* abort_;
};

}  // namespace kestrel
