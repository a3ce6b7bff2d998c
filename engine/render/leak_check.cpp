/*
 * Under AddressSanitizer, gives the leak checker its suppression list and pins driver modules in
 * memory; in other builds keepGlDriversLoaded does nothing.
 */
#include "engine/render/leak_check.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libgallium\n"
         "leak:libdrm\nleak:libX11\nleak:libxcb\n";
}
#endif

namespace engine {

void keepGlDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool once = [] {
    for (const char* lib :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
      // RTLD_NODELETE keeps the module mapped through any later dlclose; a library that fails to
      // load is passed over.
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    }
    return true;
  }();
  (void)once;
#endif
}

}  // namespace engine
