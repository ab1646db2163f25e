// The file Send as mail attaches: the screen as text, in the temporary
// directory, named by the time of day.
#pragma once

#include <optional>
#include <string>

#include "engine/display_image.h"
#include "platform/clock.h"

namespace kestrel {

// "ibmHHMMSS.txt" in TEMPORARY_DIRECTORY (which ends with its separator),
// from CLOCK's local time of day. Two mails in one second share the name.
std::string mailFileName(const std::string& temporaryDirectory, const Clock& clock);

// The visible rows of IMAGE, each its 80 display characters and CR LF, then
// one more CR LF.
std::string mailFileText(const DisplayImage& image);

// Writes mailFileText(IMAGE) to its file in TEMPORARY_DIRECTORY, replacing
// what was there: the file's path, or nothing when it cannot be written whole.
std::optional<std::string> writeMailFile(const std::string& temporaryDirectory, const Clock& clock,
                                         const DisplayImage& image);

}  // namespace kestrel
