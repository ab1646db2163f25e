// The "Select names of mapping files" dialog: the keyboard mapping file, the
// EBCDIC mapping file with the list of national code pages beside it, and the
// directory for record files.
#pragma once

#include <QDialog>

#include "config/settings.h"
#include "mapping/mapping_files.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kestrel {

class MappingFilesDialog : public QDialog {
    Q_OBJECT

  public:
    // Opens on keyname, ebcdic_id and recordcatalog of SETTINGS.
    explicit MappingFilesDialog(const Settings& settings, QWidget* parent = nullptr);

    // Writes the three fields into keyname, ebcdic_id and recordcatalog.
    void store(Settings& settings) const;

    QLineEdit* keyFile() const { return keyFile_; }
    QLineEdit* ebcdicFile() const { return ebcdicFile_; }
    QLineEdit* recordDirectory() const { return recordDirectory_; }
    QListWidget* codePages() const { return codePages_; }
    QPushButton* help() const { return help_; }

  private:
    MappingFilesForm form_;
    QLineEdit* keyFile_;
    QLineEdit* ebcdicFile_;
    QLineEdit* recordDirectory_;
    QListWidget* codePages_;
    QPushButton* help_;
};

}  // namespace kestrel
