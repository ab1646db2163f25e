#include "config/settings_change.h"

#include <map>
#include <string_view>

#include "config/setting_keys.h"

namespace kestrel {
namespace {

using E = SettingsEffect;

// The keys whose change needs more than the new value; every other key is
// read where it is used.
const std::map<std::string_view, SettingsEffect>& keyEffects() {
    static const std::map<std::string_view, SettingsEffect> effects = {
        {"color_bg", E::Repaint},
        {"color_select", E::Repaint},
        {"color_red", E::Repaint},
        {"color_blue", E::Repaint},
        {"color_pink", E::Repaint},
        {"color_green", E::Repaint},
        {"color_turquoise", E::Repaint},
        {"color_yellow", E::Repaint},
        {"color_white", E::Repaint},
        {"color_fields", E::Repaint},
        {"color_cursor", E::Repaint},
        {"show_unprotected", E::Repaint},
        {"cursortype", E::Repaint},
        {"blink", E::Repaint},
        {"crosshair", E::RefitFont},
        {"font_name", E::RefitFont},
        {"font_weight", E::RefitFont},
        {"font_italic", E::RefitFont},
        {"font_charset", E::RefitFont},
        {"ignore_border", E::RefitFont},
        {"knap_bar", E::Bars | E::RefitFont},
        {"status_bar", E::Bars | E::RefitFont},
        {"keyname", E::ReloadMappingFiles},
        {"ebcdic_id", E::ReloadMappingFiles},
        {"logname", E::RestartLog},
        {"log_enable", E::RestartLog},
    };
    return effects;
}

bool differs(const SettingKey& key, const Settings& a, const Settings& b) {
    return key.type == SettingType::Integer ? a.*key.integer != b.*key.integer
                                            : a.*key.string != b.*key.string;
}

}  // namespace

SettingsEffect settingsEffects(const Settings& before, const Settings& after) {
    SettingsEffect effects = E::None;
    for (const auto& [name, effect] : keyEffects()) {
        const SettingKey* key = findSetting(name);
        if (key && differs(*key, before, after)) {
            effects |= effect;
        }
    }
    return effects;
}

}  // namespace kestrel
