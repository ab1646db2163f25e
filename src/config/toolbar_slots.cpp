// The toolbar slot catalogue with its factory arrangement, and the reading,
// checking and writing of the arrangement in the settings store.
#include "config/toolbar_slots.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "config/command_table.h"

namespace kestrel {
namespace {

struct SlotDefault {
    bool used;
    int position;
};

// The factory arrangement, in slot order. Which command each slot sends is the
// command table's.
constexpr std::array<SlotDefault, kToolbarSlotCount> kSlotDefaults = {{
    {true, 0},   {true, 1},   {true, 2},   {true, 3},   {true, 4},   {true, 5},   {true, 6},
    {false, 24}, {true, 7},   {true, 8},   {true, 9},   {true, 10},  {true, 11},  {true, 12},
    {true, 13},  {false, 14}, {false, 15}, {false, 16}, {false, 17}, {false, 18}, {false, 19},
    {false, 20}, {false, 21}, {false, 22}, {false, 23}, {false, 25}, {false, 26}, {false, 27},
    {false, 28}, {false, 29}, {false, 30}, {false, 31}, {false, 32}, {false, 33},
}};

// Older configurations kept only the macro buttons, under indices 17..26 for
// the slots 15..24.
constexpr int kFirstOldMacroKey = 17;
constexpr int kLastOldMacroKey = 26;
constexpr int kOldKeyOffset = 2;

constexpr int kAbsent = INT_MIN;

std::string key(const char* name, int index) {
    return name + std::to_string(index);
}

std::string clipText(std::string text) {
    if (text.size() > kToolbarTextLimit) {
        text.resize(kToolbarTextLimit);
    }
    return text;
}

// Copies the old macro-button keys into the new ones. Runs only while the
// section holds no new table: the text of slot 0 is normally empty and
// stored so, and converting again at every start would bring back buttons
// the user has since removed and overwrite titles set since.
void convertOldKeys(SettingsStore& store, const std::string& section) {
    if (!store.readString(section, "newtoolbartext_0", "").empty() ||
        store.readInt(section, "newtoolbarpos_0", kAbsent) != kAbsent) {
        return;
    }
    for (int old = kFirstOldMacroKey; old <= kLastOldMacroKey; ++old) {
        if (store.readInt(section, key("toolbarused_", old), 0) == 0) {
            continue;
        }
        const std::string text = store.readString(section, key("toolbartext_", old), "");
        if (text.empty()) {
            continue;
        }
        store.writeInt(section, key("newtoolbarused_", old - kOldKeyOffset), 1);
        store.writeString(section, key("newtoolbartext_", old - kOldKeyOffset), text);
    }
}

}  // namespace

ToolbarSlots::ToolbarSlots() {
    for (int n = 0; n < kToolbarSlotCount; ++n) {
        const SlotDefault& factory = kSlotDefaults[n];
        const CommandInfo* command = commandForToolbarSlot(n);
        slots_[n] = ToolbarSlot{command ? command->number() : 0,
                                factory.used,
                                factory.position,
                                factory.used,
                                factory.position,
                                {}};
    }
}

void ToolbarSlots::load(SettingsStore& store, const std::string& section, UserInterface& ui) {
    convertOldKeys(store, section);

    for (int n = 0; n < kToolbarSlotCount; ++n) {
        ToolbarSlot& slot = slots_[n];
        slot.used = store.readInt(section, key("newtoolbarused_", n), slot.defaultUsed) != 0;
        slot.position = store.readInt(section, key("newtoolbarpos_", n), slot.defaultPosition);
        std::string text = store.readString(section, key("newtoolbartext_", n), "");
        if (!text.empty()) {
            slot.text = clipText(std::move(text));
        }
    }
    // The reserved slot has no command, so a stored "used" for it is ignored.
    slots_[kReservedToolbarSlot].used = false;

    // Any duplicate or out-of-range position leaves some position unfilled.
    if (!positionsArePermutation()) {
        ui.showText(kToolbarRegistryError, MessageIcon::Warning);
        reset();
        return;
    }
    moveUsedAhead();
}

void ToolbarSlots::arrange(const std::vector<int>& buttonCommands) {
    for (ToolbarSlot& slot : slots_) {
        slot.used = false;
        slot.position = 0;
    }
    int next = 0;
    for (int command : buttonCommands) {
        const int n = slotForCommand(command);
        // Separators and foreign commands are skipped. A second button for the
        // same slot would leave a hole in the positions, which the next load
        // would reject, so it is skipped as well.
        if (n < 0 || slots_[n].used) {
            continue;
        }
        slots_[n].used = true;
        slots_[n].position = next++;
    }
    for (ToolbarSlot& slot : slots_) {
        if (!slot.used) {
            slot.position = next++;
        }
    }
}

void ToolbarSlots::save(SettingsStore& store, const std::string& section,
                        const std::vector<int>& buttonCommands) {
    arrange(buttonCommands);
    for (int n = 0; n < kToolbarSlotCount; ++n) {
        const ToolbarSlot& slot = slots_[n];
        store.writeInt(section, key("newtoolbarused_", n), slot.used ? 1 : 0);
        store.writeInt(section, key("newtoolbarpos_", n), slot.position);
        store.writeString(section, key("newtoolbartext_", n), slot.text);
    }
}

void ToolbarSlots::reset() {
    for (ToolbarSlot& slot : slots_) {
        slot.used = slot.defaultUsed;
        slot.position = slot.defaultPosition;
    }
}

std::vector<ToolbarButton> ToolbarSlots::buttons() const {
    std::vector<int> used;
    for (int n = 0; n < kToolbarSlotCount; ++n) {
        if (slots_[n].used) {
            used.push_back(n);
        }
    }
    std::sort(used.begin(), used.end(),
              [this](int a, int b) { return slots_[a].position < slots_[b].position; });
    std::vector<ToolbarButton> result;
    for (int n : used) {
        result.push_back({n, slots_[n].command, slots_[n].text});
    }
    return result;
}

std::optional<ToolbarButtonInfo> ToolbarSlots::buttonInfo(int index, std::size_t bufferSize) const {
    for (int n = 0; n < kToolbarSlotCount; ++n) {
        const ToolbarSlot& slot = slots_[n];
        if (slot.position != index) {
            continue;
        }
        ToolbarButtonInfo info;
        info.offered = n != kReservedToolbarSlot;
        info.slot = n;
        info.command = slot.command;
        if (info.offered && slot.text.size() + 1 < bufferSize) {
            info.text = slot.text;
        }
        return info;
    }
    return std::nullopt;
}

int ToolbarSlots::slotForCommand(int command) const {
    for (int n = 0; n < kToolbarSlotCount; ++n) {
        // The reserved slot's command is 0, the separator's.
        if (n != kReservedToolbarSlot && slots_[n].command == command) {
            return n;
        }
    }
    return -1;
}

bool ToolbarSlots::setMacroButton(int macro, const std::string& title) {
    if (macro < 0 || macro >= kMacroToolbarSlotCount) {
        return false;
    }
    ToolbarSlot& slot = slots_[kFirstMacroToolbarSlot + macro];
    slot.text = clipText(title);
    slot.used = true;
    // The positions are a permutation already; moving the used slots ahead
    // places the new button after the others.
    moveUsedAhead();
    return true;
}

bool ToolbarSlots::positionsArePermutation() const {
    std::array<bool, kToolbarSlotCount> taken{};
    for (const ToolbarSlot& slot : slots_) {
        if (slot.position < 0 || slot.position >= kToolbarSlotCount || taken[slot.position]) {
            return false;
        }
        taken[slot.position] = true;
    }
    return true;
}

// For each position in turn, an unused slot there swaps positions with every
// used slot behind it. Afterwards the slot at each position is used, or no used
// slot lies behind it; so the used slots come first. Positions are only
// exchanged, so they stay a permutation.
void ToolbarSlots::moveUsedAhead() {
    for (int p = 0; p < kToolbarSlotCount; ++p) {
        int at = 0;
        while (at < kToolbarSlotCount && slots_[at].position != p) {
            ++at;
        }
        if (at == kToolbarSlotCount || slots_[at].used) {
            continue;
        }
        for (ToolbarSlot& other : slots_) {
            if (other.used && other.position > slots_[at].position) {
                std::swap(other.position, slots_[at].position);
            }
        }
    }
}

}  // namespace kestrel
