#include "app/vista_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/help.h"
#include "config/help_topics.h"

namespace kestrel {

VistaDialog::VistaDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      showAtStart_(
          new QCheckBox(QStringLiteral("&Show this information at start-up on Windows"), this)) {
    setWindowTitle(QStringLiteral("Vista Information"));
    showAtStart_->setChecked(settings.vista != 0);

    auto* text = new QLabel(
        QStringLiteral(
            "<p>This notice concerns Windows Vista and later versions of Windows, which "
            "keep programs from writing into the folder they are installed in: there the "
            "mapping files you change and your macro files belong in a folder of your "
            "own.</p>"
            "<p>Kestrel on Linux is not affected. It never shows this notice by itself. It "
            "reads the supplied mapping files from its data directory, writes files only "
            "where you name them (Settings&nbsp;&gt;&nbsp;Language...), and keeps your "
            "settings in the file</p><p align=\"center\"><tt>~/.config/Quenta/kestrel.conf"
            "</tt></p>"
            "<p>The check box is stored with the configuration. It asks for this notice at "
            "start-up on Windows and has no effect here.</p>"),
        this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setMinimumWidth(460);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { openHelp(helpContext(Command::AboutVista), this); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(showAtStart_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void VistaDialog::store(Settings& settings) const {
    settings.vista = showAtStart_->isChecked() ? 1 : 0;
}

}  // namespace kestrel
