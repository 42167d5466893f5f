/*
 * Resolves a picture name to a file texture or a sprite frame and sets it on the given sprite,
 * returning whether that worked.
 */
#include "platform/ui/UiPicture.h"

#include "platform/GraphicsContext.h"
#include "platform/Log.h"

namespace bw {

bool UiPicture::show(Sprite& sprite, const std::string& name, bool isFile) {
    if (name.empty()) {
        sprite.setTexture(nullptr);
        return true;
    }
    GraphicsContext* g = GraphicsContext::current();
    // This and the other failing paths return before touching the sprite, which keeps what it
    // showed.
    if (!g) {
        BW_LOG_ERROR("layout: no graphics context to show \"%s\"", name.c_str());
        return false;
    }
    if (isFile) {
        TexturePtr t = g->texture(name);
        if (!t) return false;  // the texture store has logged it
        sprite.setTexture(t);
        return true;
    }
    SpriteFramePtr f = g->frames().find(name);
    if (!f) {
        BW_LOG_ERROR("layout: no sprite frame named \"%s\" (is its sheet listed in the layout?)", name.c_str());
        return false;
    }
    sprite.setSpriteFrame(f);
    return true;
}

} // namespace bw
