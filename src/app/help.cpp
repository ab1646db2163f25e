#include "app/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <vector>

#include "config/data_directory.h"
#include "config/help_topics.h"

namespace kestrel {
namespace {

std::string& firstDataDirectory() {
    static std::string directory;
    return directory;
}

std::vector<std::string> searchedDirectories() {
    std::vector<std::string> directories{firstDataDirectory()};
    for (std::string& installed :
         installedDataDirectories(QCoreApplication::applicationFilePath().toStdString())) {
        directories.push_back(std::move(installed));
    }
    return directories;
}

}  // namespace

void setHelpDataDirectory(const std::string& directory) {
    firstDataDirectory() = directory;
}

QUrl helpUrl(int context) {
    const std::string directory = findHelpDirectory(searchedDirectories());
    if (directory.empty()) {
        return {};
    }
    const HelpTopic topic = helpTopic(context);
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(directory + "/" + topic.page));
    if (!topic.anchor.empty()) {
        url.setFragment(QString::fromStdString(topic.anchor));
    }
    return url;
}

void openHelp(int context, QWidget* parent) {
    const QUrl url = helpUrl(context);
    const QString title = QStringLiteral("Help");
    if (url.isEmpty()) {
        QMessageBox::warning(
            parent, title,
            QStringLiteral("The help pages are missing: no data directory holds help/%1. "
                           "Please install Kestrel again.")
                .arg(QString::fromUtf8(kHelpContentsPage)));
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        QMessageBox::warning(
            parent, title,
            QStringLiteral("No program to show the help page %1 was found.").arg(url.toString()));
    }
}

}  // namespace kestrel
