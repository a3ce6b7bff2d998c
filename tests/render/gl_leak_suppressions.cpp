// Mesa allocates a few things once per process in its driver modules and never frees them.
// Those modules are unloaded with the GL context, after which the leak checker can no longer
// name them; keeping them loaded lets these suppressions match by module name.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libgallium\n"
         "leak:libdrm\nleak:libX11\nleak:libxcb\n";
}

namespace {
const int kKeepGlModulesLoaded = [] {
  for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
    dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  }
  return 0;
}();
}  // namespace
