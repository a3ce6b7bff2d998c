#pragma once
// Settings of the desktop stand-ins, read from settings.json in the save directory when it is
// there, for example {"loginFails": true, "headlessRewardedCompletes": false}.

#include "platform/desktop_platform.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Reads the file over the defaults; a missing file gives the defaults, a malformed one the
// defaults plus one warning naming the file and the field.
DesktopSettings loadDesktopSettings(const std::filesystem::path& file, std::vector<std::string>& warnings);

}  // namespace platform
