// The "Vista Information" dialog (Help > About Windows Vista...): a notice
// about where the terminal keeps its files on newer systems, and the check box
// of the `vista` setting, which asks for the notice at start-up on Windows.
#pragma once

#include <QDialog>

#include "config/settings.h"

class QCheckBox;

namespace kestrel {

class VistaDialog : public QDialog {
    Q_OBJECT

  public:
    // Opens on the `vista` setting of SETTINGS.
    explicit VistaDialog(const Settings& settings, QWidget* parent = nullptr);

    // Writes the check box into SETTINGS' `vista`.
    void store(Settings& settings) const;

    QCheckBox* showAtStart() const { return showAtStart_; }

  private:
    QCheckBox* showAtStart_;
};

}  // namespace kestrel
