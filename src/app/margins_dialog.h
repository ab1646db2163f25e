// The "Margins" dialog: the printed page's left margin A and top margin B,
// in printer device units, beside a picture of the two.
#pragma once

#include <QDialog>

#include "config/settings.h"

class QLineEdit;

namespace kestrel {

class MarginsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit MarginsDialog(const Settings& settings, QWidget* parent = nullptr);

    // x_margin and y_margin from the fields; a field that does not start
    // with a number leaves its setting as it is.
    void store(Settings& settings) const;

    QLineEdit* left() const { return left_; }
    QLineEdit* top() const { return top_; }

  private:
    QLineEdit* left_;
    QLineEdit* top_;
};

}  // namespace kestrel
