#pragma once
// Replacing a file whole: the bytes go to a temporary file of a unique name in the same
// folder, are flushed to the disk, and the temporary file is renamed over the target, and the
// folder is flushed too. A crash or a kill at any point leaves the old file or the new one,
// never part of either; games writing the same file at once each rename a whole file of their
// own, and the last one stays.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// False with a one-line `error` (naming the file) when the file could not be replaced; the old
// file is then as it was, and no temporary file is left behind.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

// Whether `fileName` is one of the temporary files writeFileAtomically makes: one left behind
// by a kill may be removed by whoever owns the folder.
bool isAtomicTemporary(std::string_view fileName);

}  // namespace engine
