// The buttons under a settings dialog: OK, Cancel and Help, which opens the
// help topic of the command that opened the dialog (or the dialog's own).
#pragma once

#include "config/command_table.h"

class QDialog;
class QDialogButtonBox;

namespace kestrel {

QDialogButtonBox* settingsDialogButtons(QDialog& dialog, Command command);
// The same for a dialog that no command opens: Help opens HELPCONTEXT's topic.
QDialogButtonBox* settingsDialogButtons(QDialog& dialog, int helpContext);

}  // namespace kestrel
