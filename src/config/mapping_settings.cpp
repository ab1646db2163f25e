// The settings behind the mapping dialogs; see mapping_settings.h.
#include "config/mapping_settings.h"

namespace kestrel {

MappingFileNames mappingFileNames(const Settings& settings) {
    return {settings.keyname, settings.ebcdic_id, settings.recordcatalog};
}

void confirmMappingFiles(Settings& settings, const MappingFileNames& names, KeyBindingTable& table,
                         CodePageTable& codePage, UserInterface& ui) {
    settings.keyname = names.keyname;
    settings.ebcdic_id = names.ebcdicId;
    settings.recordcatalog = names.recordCatalog;
    applyMappingFiles(names, table, codePage, ui);
}

bool openKeyLayout(KeyLayoutEditor& editor, const Settings& settings) {
    if (!editor.open(settings.keyname)) {
        return false;
    }
    editor.numPoint = settings.num_point != 0;
    editor.noCheck = settings.nocheck != 0;
    editor.shiftArrow = settings.shift_arrow != 0;
    return true;
}

bool saveKeyLayout(KeyLayoutEditor& editor, Settings& settings) {
    settings.num_point = editor.numPoint ? 1 : 0;
    settings.nocheck = editor.noCheck ? 1 : 0;
    settings.shift_arrow = editor.shiftArrow ? 1 : 0;
    return editor.save();
}

}  // namespace kestrel
