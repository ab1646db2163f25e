// The buttons under a settings dialog: OK, Cancel and Help, which opens the
// help topic of the command that opened the dialog.
#pragma once

#include "config/command_table.h"

class QDialog;
class QDialogButtonBox;

namespace kestrel {

QDialogButtonBox* settingsDialogButtons(QDialog& dialog, Command command);

}  // namespace kestrel
