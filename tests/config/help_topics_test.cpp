// The help pages: every command a user can reach and every dialog has a topic
// whose page, as shipped in data/help, really holds the anchor; the links
// between the pages lead somewhere; the help folder is found.
#include "config/help_topics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "config/menus.h"
#include "support/temp_dir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

const fs::path kHelpDir = fs::path(KESTREL_SOURCE_DATA_DIR) / kHelpFolder;

// The ids a page declares (id="..."), by page file name, for every page shipped.
const std::map<std::string, std::set<std::string>>& shippedIds() {
    static const std::map<std::string, std::set<std::string>> pages = [] {
        std::map<std::string, std::set<std::string>> result;
        const std::regex id(R"re(\bid="([^"]*)")re");
        for (const auto& entry : fs::directory_iterator(kHelpDir)) {
            if (entry.path().extension() != ".html") {
                continue;
            }
            const std::string text = TempDir::read(entry.path().string());
            std::set<std::string>& ids = result[entry.path().filename().string()];
            for (std::sregex_iterator m(text.begin(), text.end(), id), end; m != end; ++m) {
                EXPECT_TRUE(ids.insert((*m)[1]).second)
                    << entry.path().filename() << " declares id " << (*m)[1] << " twice";
            }
        }
        return result;
    }();
    return pages;
}

bool pageHolds(const std::string& page, const std::string& anchor) {
    const auto found = shippedIds().find(page);
    return found != shippedIds().end() && found->second.contains(anchor);
}

// The commands a user can reach: the main menu's, the context menu's and
// every toolbar button's.
std::set<int> reachableCommands() {
    std::set<int> commands;
    for (const Menu& menu : mainMenu()) {
        for (const MenuEntry& entry : menu.entries) {
            if (entry.command) {
                commands.insert(int(*entry.command));
            }
        }
    }
    for (const MenuEntry& entry : contextMenu()) {
        if (entry.command) {
            commands.insert(int(*entry.command));
        }
    }
    for (const CommandInfo& info : commandTable()) {
        if (info.toolbarSlot >= 0 || info.actsAs) {
            commands.insert(info.number());
        }
    }
    return commands;
}

TEST(HelpTopics, ContextIsTheCommandNumberAboveTheBase) {
    EXPECT_EQ(helpContext(Command::PrintScreen), 98347);
    EXPECT_EQ(helpContext(Command::PrinterMargins), 65724);
    EXPECT_EQ(helpContext(Command::About), 123200);
}

TEST(HelpTopics, KnownTopicsOpenTheirPageAtTheirAnchor) {
    struct Case {
        int context;
        const char* page;
        const char* anchor;
    };
    const Case cases[] = {
        {98502, "file.html", "98502"},      // Connect
        {98307, "file.html", "98307"},      // the Connect button
        {98347, "file.html", "98347"},      // Print Screen
        {65726, "edit.html", "65726"},      // Paste csv
        {124928, "view.html", "124928"},    // Toolbar
        {98319, "settings.html", "98319"},  // Proxy Configuration
        {98429, "toolbar.html", "98429"},   // Toolbar...
        {98418, "macros.html", "98418"},    // Record ALT 0
        {98416, "macros.html", "98416"},    // play ALT 9
        {98428, "macros.html", "98428"},    // the Macro Title dialog
        {98506, "file.html", "98506"},      // the TLS Settings dialog
        {98355, "index.html", "98355"},     // Help Topics: the contents
        {98499, "help.html", "98499"},      // About Windows Vista...
        {123200, "help.html", "123200"},    // About
        {32819, "index.html", ""},          // a bare command number is no context
        {kHelpContextBase, "index.html", ""},
        {-1, "index.html", ""},
    };
    for (const Case& c : cases) {
        const HelpTopic topic = helpTopic(c.context);
        EXPECT_EQ(topic.page, c.page) << c.context;
        EXPECT_EQ(topic.anchor, c.anchor) << c.context;
    }
}

TEST(HelpTopics, EveryReachableCommandAndDialogHasATopicOnAShippedPage) {
    std::set<int> contexts;
    for (int command : reachableCommands()) {
        contexts.insert(kHelpContextBase + command);
    }
    contexts.insert(kHelpContextBase + kMacroTitleHelpCommand);
    contexts.insert(kHelpContextBase + kTlsSettingsHelpCommand);
    for (int context : contexts) {
        const HelpTopic topic = helpTopic(context);
        EXPECT_EQ(topic.anchor, std::to_string(context)) << "no topic for " << context;
        EXPECT_TRUE(pageHolds(topic.page, topic.anchor))
            << topic.page << " has no anchor " << topic.anchor;
    }
}

TEST(HelpTopics, EveryListedContextIsOnItsPage) {
    for (int context : helpContexts()) {
        const HelpTopic topic = helpTopic(context);
        EXPECT_TRUE(pageHolds(topic.page, topic.anchor))
            << topic.page << " has no anchor " << topic.anchor;
    }
    // Every command of the table is listed.
    for (const CommandInfo& info : commandTable()) {
        EXPECT_FALSE(helpTopic(helpContext(info.command)).anchor.empty()) << info.number();
    }
}

TEST(HelpTopics, LinksBetweenThePagesLeadToAPageAndAnchor) {
    ASSERT_TRUE(shippedIds().contains(kHelpContentsPage));
    const std::regex link(R"re(\bhref="([^"#:]*)(?:#([^"]*))?")re");
    for (const auto& [page, ids] : shippedIds()) {
        const std::string text = TempDir::read((kHelpDir / page).string());
        for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
            const std::string target = (*m)[1].length() ? (*m)[1].str() : page;
            if (target.ends_with(".css")) {
                EXPECT_TRUE(fs::is_regular_file(kHelpDir / target)) << page << ": " << target;
                continue;
            }
            ASSERT_TRUE(shippedIds().contains(target)) << page << " links to " << target;
            if ((*m)[2].matched) {
                EXPECT_TRUE(pageHolds(target, (*m)[2])) << page << " links to " << (*m).str();
            }
        }
    }
}

TEST(HelpTopics, TheFirstDirectoryHoldingTheContentsIsTheHelpFolder) {
    TempDir empty;
    TempDir pagesOnly;  // a help folder without the contents page does not count
    fs::create_directory(pagesOnly.path() / kHelpFolder);
    pagesOnly.write("help/file.html", "<p>");
    TempDir first;
    fs::create_directory(first.path() / kHelpFolder);
    first.write("help/index.html", "<p>");
    const std::string firstHelp = (first.path() / kHelpFolder).string();

    EXPECT_EQ(findHelpDirectory({}), "");
    EXPECT_EQ(findHelpDirectory({"", empty.path().string(), pagesOnly.path().string()}), "");
    EXPECT_EQ(
        findHelpDirectory({empty.path().string(), first.path().string(), KESTREL_SOURCE_DATA_DIR}),
        firstHelp);
    EXPECT_EQ(findHelpDirectory({"", KESTREL_SOURCE_DATA_DIR, first.path().string()}),
              kHelpDir.string());
}

}  // namespace
}  // namespace kestrel
