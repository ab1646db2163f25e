// What a change of the settings asks for, key by key.
#include "config/settings_change.h"

#include <gtest/gtest.h>

#include "config/setting_keys.h"

namespace kestrel {
namespace {

using E = SettingsEffect;

// One row of the table: a key and its text value as setSettingFromText takes them, and the effect
// flags that changing only that key from the defaults must report.
struct ChangeCase {
    const char* key;
    const char* value;
    // Flags combine with |, as in Bars | RefitFont for the two bar keys.
    SettingsEffect effects;
};

class SettingsChange : public testing::TestWithParam<ChangeCase> {};

// Starting from default Settings leaves the one key as the only difference. So each row's value
// must differ from that key's default, or the expected result would be None, as the
// before-against-before check in the next test shows.
TEST_P(SettingsChange, AsksForWhatTheKeyNeeds) {
    const ChangeCase& c = GetParam();
    const Settings before;
    Settings after = before;
    // ASSERT stops the row when the key or value is rejected, so a misspelt key fails here rather
    // than as a wrong effect.
    ASSERT_EQ(setSettingFromText(after, c.key, c.value), SettingStatus::Ok);
    // Both sides are cast to unsigned so a failure prints the flag bits as numbers.
    EXPECT_EQ(unsigned(settingsEffects(before, after)), unsigned(c.effects));
}

// Rows are grouped by the effect they ask for. The two bar keys are the only rows that ask for two
// effects at once.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsChange,
    testing::Values(
        ChangeCase{"color_bg", "0x123456", E::Repaint}, ChangeCase{"color_pink", "1", E::Repaint},
        ChangeCase{"show_unprotected", "1", E::Repaint}, ChangeCase{"cursortype", "2", E::Repaint},
        ChangeCase{"font_name", "Liberation Mono", E::RefitFont},
        ChangeCase{"font_charset", "238", E::RefitFont},
        ChangeCase{"ignore_border", "1", E::RefitFont}, ChangeCase{"crosshair", "2", E::RefitFont},
        ChangeCase{"knap_bar", "0", E::Bars | E::RefitFont},
        ChangeCase{"status_bar", "0", E::Bars | E::RefitFont},
        ChangeCase{"keyname", "/tmp/other.map", E::ReloadMappingFiles},
        ChangeCase{"ebcdic_id", "/tmp/ebcdic.cz", E::ReloadMappingFiles},
        ChangeCase{"logname", "/tmp/log.txt", E::RestartLog},
        ChangeCase{"log_enable", "1", E::RestartLog},
        // Read where they are used: nothing to follow.
        ChangeCase{"bell", "0", E::None}, ChangeCase{"typeahead", "1", E::None},
        ChangeCase{"host_name", "mvs.example", E::None}, ChangeCase{"alternate", "24", E::None},
        // The fit stores the font size it found; storing it asks for no new fit.
        ChangeCase{"fontsize", "30", E::None}));

// Three keys of different kinds change together, and the result must hold each of their effects.
TEST(SettingsChangeSet, CollectsTheEffectsOfEveryChangedKey) {
    const Settings before;
    Settings after = before;
    after.color_bg = 0x010101;
    after.keyname = "/tmp/k.map";
    after.knap_bar = 0;
    const SettingsEffect effects = settingsEffects(before, after);
    // RefitFont comes only from knap_bar here, which asks for it together with Bars.
    EXPECT_TRUE(has(effects, E::Repaint | E::ReloadMappingFiles | E::Bars | E::RefitFont));
    // None of the changed keys is a log key, so RestartLog must stay clear.
    EXPECT_FALSE(has(effects, E::RestartLog));
    EXPECT_EQ(settingsEffects(before, before), E::None);
}

}  // namespace
}  // namespace kestrel
