#pragma once

#include <dlfcn.h>

#include "tests/gtk_test_support.h"

// Under the leak checker: Mesa's driver, loaded and unloaded as GTK looks at
// the display's GL, keeps what it sets up once in memory that only the driver
// points to, and once the driver is gone the checker counts that memory as
// lost. Loaded for good before the toolkit starts (every driver name is one
// file), it is seen for what it is. Elsewhere this does nothing.
inline void keep_gl_driver_loaded() {
#ifdef NORVEX_ASAN
  dlopen(NORVEX_DRI_DIR "/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
#endif
}
