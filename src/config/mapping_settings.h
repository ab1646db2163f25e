// The settings behind the mapping dialogs: the names of the mapping files and
// the keyboard layout editor's three options. A dialog opens on the stored
// values, and what the user confirms is stored before the files are read or
// written.
#pragma once

#include "config/settings.h"
#include "mapping/code_page_table.h"
#include "mapping/key_binding_table.h"
#include "mapping/key_layout_editor.h"
#include "mapping/mapping_files.h"
#include "platform/user_interface.h"

namespace kestrel {

// The mapping-files dialog's fields as the settings hold them: keyname,
// ebcdic_id and recordcatalog.
MappingFileNames mappingFileNames(const Settings& settings);

// OK in the mapping-files dialog: stores NAMES into the settings, then loads both
// files again (applyMappingFiles). The names are stored even when a file cannot
// be loaded, so the user can correct them.
void confirmMappingFiles(Settings& settings, const MappingFileNames& names, KeyBindingTable& table,
                         CodePageTable& codePage, UserInterface& ui);

// Opens EDITOR on the keyboard file named by keyname and sets its check boxes
// from num_point, nocheck and shift_arrow. False when the file cannot be opened
// (KeyLayoutEditor::open).
bool openKeyLayout(KeyLayoutEditor& editor, const Settings& settings);

// "Save to File": stores the check boxes into the settings, then saves the file
// (KeyLayoutEditor::save). The options stay stored when the file cannot be
// written.
bool saveKeyLayout(KeyLayoutEditor& editor, Settings& settings);

}  // namespace kestrel
