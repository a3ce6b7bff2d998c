#pragma once
// Compiles and links a GLSL program from its two stages; throws std::runtime_error with the
// driver's log when either does not compile or they do not link. Needs a current context.

#include <cstdint>

namespace engine {

uint32_t linkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace engine
