// The "Define EBCDIC <-> ASCII Translation" dialog over an EbcdicEditor: the
// EBCDIC values of the mapping file, the ASCII value of the selected one, and
// the 256 ASCII values to give it. A double-click on an ASCII value assigns it;
// in the EBCDIC list, Insert asks for a value to insert at the current place
// ("Insert EBCDIC value") and Delete removes the current pair. The editor holds
// the edits; "Save to File" accepts the dialog and "Abort" rejects it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "mapping/ebcdic_editor.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kestrel {

// "Insert EBCDIC value": one field of two hexadecimal digits. "Add" hands the
// text to ADD and closes the dialog when ADD took it; a refused value leaves
// the dialog open for another try.
class InsertEbcdicDialog : public QDialog {
    Q_OBJECT

  public:
    InsertEbcdicDialog(std::function<bool(const std::string&)> add, QWidget* parent = nullptr);

    QLineEdit* value() const { return value_; }
    QPushButton* add() const { return add_; }

  private:
    QLineEdit* value_;
    QPushButton* add_;
};

class EbcdicTranslationDialog : public QDialog {
    Q_OBJECT

  public:
    // EDITOR is open.
    explicit EbcdicTranslationDialog(EbcdicEditor& editor, QWidget* parent = nullptr);

    QListWidget* ebcdicValues() const { return ebcdic_; }
    QLineEdit* currentMapping() const { return current_; }
    QListWidget* asciiValues() const { return ascii_; }
    QPushButton* save() const { return save_; }
    QPushButton* abort() const { return abort_; }

  protected:
    // Insert and Delete in the EBCDIC list.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The EBCDIC list again from the editor, its selection on the editor's.
    void fillEbcdicValues();
    void insertPair();
    void deletePair();

    EbcdicEditor& editor_;
    QListWidget* ebcdic_;
    QLineEdit* current_;
    QListWidget* ascii_;
    QPushButton* save_;
    QPushButton* abort_;
};

}  // namespace kestrel
