// MapPicture: see MapPicture.h.
#include "MapPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cairo.h>

namespace bw::levelgen {

// Paints a level's tile layers, lowest first, onto an opaque black cairo surface and saves it as
// JPEG when the path ends in exactly .jpg, otherwise as PNG. A gid is a tile number plus one, so
// gid 1 draws atlas tile 0, and gids of 0 or less are skipped. On failure it returns false and
// fills in the error text.
bool MapPicture::write(const std::string& path, const MapTiles& tiles, const TileAtlas& atlas, std::string& error) {
    const int w = LevelDesign::kColumns * LevelDesign::kTileSize, h = LevelDesign::kRows * LevelDesign::kTileSize;
    cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(pic);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (int l = 0; l < tiles.layerCount(); ++l)
        for (int y = 0; y < LevelDesign::kRows; ++y)
            for (int x = 0; x < LevelDesign::kColumns; ++x) {
                const int gid = tiles.gid(l, x, y);
                if (gid <= 0) continue;
                cairo_set_source_surface(cr, atlas.tile(gid - 1), x * 50, y * 50);
                cairo_paint(cr);
            }
    cairo_destroy(cr);
    cairo_surface_flush(pic);

    bool ok = true;
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    if (jpeg) {
        // cairo's ARGB32 is native-endian 0xAARRGGBB, which is SDL's ARGB8888.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(pic), w, h, 32,
                                                            cairo_image_surface_get_stride(pic),
                                                            SDL_PIXELFORMAT_ARGB8888);
        // SDL_image shares SDL's error text, so one message serves both a failed wrap and a failed
        // save.
        if (!s || IMG_SaveJPG(s, path.c_str(), 90) != 0) {
            error = "cannot write " + path + ": " + IMG_GetError();
            ok = false;
        }
        // The SDL surface borrows cairo's pixels, so it goes before the cairo surface that owns
        // them.
        if (s) SDL_FreeSurface(s);
    } else if (cairo_surface_write_to_png(pic, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path;
        ok = false;
    }
    cairo_surface_destroy(pic);
    return ok;
}

} // namespace bw::levelgen
