// Where a window test starts the program: the supplied mapping files in a data
// directory of its own, away from the source tree that a first start would
// search, and a working directory of its own, left again at the end.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "support/temp_dir.h"

namespace kestrel {

class ProgramFiles {
  public:
    ProgramFiles() {
        for (const char* name : {"tnkeys.map", "ebcdic.map"}) {
            std::filesystem::copy_file(std::filesystem::path(KESTREL_SOURCE_DATA_DIR) / name,
                                       data.path() / name);
        }
        environment.dataDirectories = {data.path().string()};
        std::filesystem::current_path(work.path());
    }
    ~ProgramFiles() { std::filesystem::current_path(previous_); }
    ProgramFiles(const ProgramFiles&) = delete;
    ProgramFiles& operator=(const ProgramFiles&) = delete;

    test_support::TempDir data;
    test_support::TempDir work;
    StartupEnvironment environment;

  private:
    std::filesystem::path previous_ = std::filesystem::current_path();
};

// The arguments of COMMANDLINE, split at blanks as a shell would split it.
inline std::vector<std::string> commandLineWords(const QString& commandLine) {
    std::vector<std::string> arguments;
    for (const QString& argument : commandLine.split(' ', Qt::SkipEmptyParts)) {
        arguments.push_back(argument.toStdString());
    }
    return arguments;
}

}  // namespace kestrel
