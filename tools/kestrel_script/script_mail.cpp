// The mail command of the headless terminal: writes the Send-as-mail file
// and prints its path; with a display, hands it to the desktop's mail program
// as Send as mail does.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include "script_commands.h"
#include "terminal/mail_file.h"

namespace kestrel {

std::string ScriptCommands::mail() {
    const std::string directory = QDir::tempPath().toStdString() + "/";
    const std::optional<std::string> path =
        writeMailFile(directory, terminal_.clock, terminal_.image);
    if (!path) {
        return "cannot create " + mailFileName(directory, terminal_.clock);
    }
    out_ << *path << '\n';
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value("DISPLAY").isEmpty() && environment.value("WAYLAND_DISPLAY").isEmpty()) {
        return "";
    }
    const int status =
        QProcess::execute("xdg-email", {"--utf8", "--attach", QString::fromStdString(*path)});
    if (status == 0) {
        return "";
    }
    return status == 3 || status == -2 ? "no mail program"
                                       : "the mail program failed (" + std::to_string(status) + ")";
}

}  // namespace kestrel
