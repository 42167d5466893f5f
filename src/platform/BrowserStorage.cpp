#include "platform/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bw {

void BrowserStorage::changed() {
#ifdef __EMSCRIPTEN__
    // The page's script (tools/web/pre.js) owns the copy and its coalescing.
    EM_ASM({
        if (Module.bulwarkSaveChanged) Module.bulwarkSaveChanged();
    });
#endif
}

} // namespace bw
