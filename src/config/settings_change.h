// What a change of the settings asks of the terminal: a settings dialog, a
// menu toggle or a script's "set" changes the record, and the difference
// between the old and the new record says what must follow.
#pragma once

#include "config/settings.h"

namespace kestrel {

// A set of follow-ups, as bits.
enum class SettingsEffect : unsigned {
    None = 0,
    Repaint = 1 << 0,             // the screen's colours or cursor changed: full repaint
    RefitFont = 1 << 1,           // the font or what it must fit changed: refit, full repaint
    Bars = 1 << 2,                // the toolbar or status bar is shown or hidden
    ReloadMappingFiles = 1 << 3,  // the keyboard map or the EBCDIC table is another file
    RestartLog = 1 << 4,          // the traffic log is another file, or turned on or off
    Toolbar = 1 << 5,             // the toolbar's buttons changed: build it anew
};

constexpr SettingsEffect operator|(SettingsEffect a, SettingsEffect b) {
    return SettingsEffect(unsigned(a) | unsigned(b));
}
constexpr SettingsEffect& operator|=(SettingsEffect& a, SettingsEffect b) {
    return a = a | b;
}
// Whether EFFECTS holds every bit of WANTED.
constexpr bool has(SettingsEffect effects, SettingsEffect wanted) {
    return (unsigned(effects) & unsigned(wanted)) == unsigned(wanted);
}

// The follow-ups that going from BEFORE to AFTER needs; None when nothing
// that is shown or loaded changed.
SettingsEffect settingsEffects(const Settings& before, const Settings& after);

}  // namespace kestrel
