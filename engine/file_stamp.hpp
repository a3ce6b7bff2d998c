#pragma once
// The local date and time to the second, as 20261224-101500: what a file set aside is named
// with, so that names of the same file sort by when it was put there.

#include <string>

namespace engine {

std::string fileStamp();

}  // namespace engine
