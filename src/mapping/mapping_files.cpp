// Loading the mapping files and the mapping-files dialog's logic; see mapping_files.h.
#include "mapping/mapping_files.h"

#include "mapping/ebcdic_file.h"
#include "mapping/key_file.h"

namespace kestrel {

bool loadMappingFiles(const MappingFileNames& names, KeyBindingTable& table,
                      CodePageTable& codePage, UserInterface& ui) {
    const bool keys = loadKeyFile(table, names.keyname, ui);
    const bool ebcdic = loadEbcdicFile(codePage, names.ebcdicId, ui);
    return keys && ebcdic;
}

void MappingFilesForm::selectCodePage(int listPosition) {
    if (listPosition < 0 || listPosition >= static_cast<int>(kCodePageChoices.size())) {
        return;
    }
    names.ebcdicId = chooseCodePage(listPosition, codePageBase_);
    codePageBase_ = names.ebcdicId;
}

void applyMappingFiles(const MappingFileNames& names, KeyBindingTable& table,
                       CodePageTable& codePage, UserInterface& ui) {
    clearKeyBindings(table);
    loadMappingFiles(names, table, codePage, ui);
}

}  // namespace kestrel
