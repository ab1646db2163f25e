// Opening the help pages: the topic of a context number (0x10000 + a command's
// number, see config/help_topics.h) in the desktop's browser. A dialog's Help
// button calls openHelp(helpContext(the command that opens the dialog), this).
#pragma once

#include <QUrl>
#include <string>

class QWidget;

namespace kestrel {

// The data directory searched first for the help folder; the installed data
// directories follow. The main window sets it to the configuration's.
void setHelpDataDirectory(const std::string& directory);

// The address of CONTEXT's topic, file://HELPDIR/PAGE#CONTEXT, or an empty
// URL when no data directory holds the help pages.
QUrl helpUrl(int context);

// Opens CONTEXT's topic with QDesktopServices. When the pages are missing, or
// the desktop has nothing to show them with, a message box over PARENT says so.
void openHelp(int context, QWidget* parent = nullptr);

}  // namespace kestrel
