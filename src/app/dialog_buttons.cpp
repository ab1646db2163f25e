#include "app/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>

#include "app/help.h"
#include "config/help_topics.h"

namespace kestrel {

QDialogButtonBox* settingsDialogButtons(QDialog& dialog, Command command) {
    return settingsDialogButtons(dialog, helpContext(command));
}

QDialogButtonBox* settingsDialogButtons(QDialog& dialog, int helpContext) {
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [&dialog, helpContext] { openHelp(helpContext, &dialog); });
    return buttons;
}

}  // namespace kestrel
