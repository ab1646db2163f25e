// The "Keyboard Mapping" window: the lines of the key bindings in force, read
// only, under the headings of their two columns.
#pragma once

#include <QDialog>

#include "mapping/key_mapping_listing.h"

class QLabel;
class QListWidget;

namespace kestrel {

class KeyMappingDialog : public QDialog {
    Q_OBJECT

  public:
    explicit KeyMappingDialog(const KeyMappingListing& listing, QWidget* parent = nullptr);

    QListWidget* lines() const { return lines_; }
    QLabel* headings() const { return headings_; }

  private:
    QLabel* headings_;
    QListWidget* lines_;
};

}  // namespace kestrel
