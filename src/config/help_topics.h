// The help pages: which page of data/help explains a command or a dialog. A
// help topic is named by its context number, 0x10000 + the number of the
// command it explains; the page holds an anchor whose id is that number in
// decimal, so a topic opens as help/PAGE#CONTEXT.
#pragma once

#include <string>
#include <vector>

#include "config/command_table.h"

namespace kestrel {

inline constexpr int kHelpContextBase = 0x10000;
// The Macro Title dialog has no command of its own; its topic has this number.
inline constexpr int kMacroTitleHelpCommand = 32892;
// Nor has the TLS Settings dialog, opened from the Connect dialog's Advanced.
inline constexpr int kTlsSettingsHelpCommand = 32970;
// The folder of the data directory that holds the pages, and the contents page.
inline constexpr const char* kHelpFolder = "help";
inline constexpr const char* kHelpContentsPage = "index.html";

// The context number of COMMAND's help topic, which is also the topic of the
// dialog that COMMAND opens.
constexpr int helpContext(Command command) {
    return kHelpContextBase + int(command);
}

struct HelpTopic {
    std::string page;    // file name inside the help folder
    std::string anchor;  // id of the topic's anchor; empty for the page's top
};

// The topic of CONTEXT: its page and the anchor named after CONTEXT. A context
// no page explains gives the contents page, without an anchor.
HelpTopic helpTopic(int context);

// Every context number that has a topic: each command's, the Macro Title
// dialog's and the TLS Settings dialog's.
std::vector<int> helpContexts();

// The help folder of the first of DATADIRECTORIES that holds the contents
// page, or empty when none does.
std::string findHelpDirectory(const std::vector<std::string>& dataDirectories);

}  // namespace kestrel
