// GAMETexture2d: a texture whose pixels the game edits on the processor (range rings with their
// blind zone cut out, the tutorial's overlay with holes) and then re-uploads in one go. The
// working pixels are the texture's CPU copy; an untouched copy of the image as loaded lets a
// pixel be faded or restored. Reads and writes the five uploadable pixel formats. Edits are not
// shown until update(). Frame thread only, like every texture.
#pragma once

#include <vector>

#include "platform/Texture2D.h"

class GAMETexture2d : public bw::Texture2D {
public:
    // Loads an image by name through the current graphics context (a private texture, never
    // shared with the texture store); null with a log line when it cannot be read or decoded.
    static bw::Rc<GAMETexture2d> createGAMETexture2d(const char* fileName);
    // From decoded pixels (pictures made in code); null with a log line for a bad size or
    // too few bytes.
    static bw::Rc<GAMETexture2d> createWithImage(bw::Renderer& renderer, bw::ImageData&& image);

    // Points: x from the left, y from the bottom of the picture. Outside the picture reads give
    // transparent black and writes do nothing (and answer false).
    bw::Color4 getPixelAt(bw::Vec2 point) const;
    bw::Color4 getOriginalPixelAt(bw::Vec2 point) const;
    bool setPixelAt(bw::Vec2 point, bw::Color4 colour);
    // Puts the original pixel back.
    bool setOriginalPixelAt(bw::Vec2 point);
    // The original colour at a new opacity, premultiplied: rgb scaled by alpha / 255 (alphas
    // above 255 count as 255).
    bool setOpacityAt(bw::Vec2 point, unsigned alpha);
    void fill(bw::Color4 colour);
    // Sends the whole working buffer to the graphics card.
    void update();

    uint8_t* getMapData() { return pixels().data(); }
    const uint8_t* getMapData() const { return pixels().data(); }
    const uint8_t* getOriginalData() const { return m_original.data(); }

    // The colour packing of each format, one pixel at a time (bytesPerPixel(format) bytes).
    static bw::Color4 readPixel(bw::PixelFormat format, const uint8_t* pixel);
    static bool writePixel(bw::PixelFormat format, bw::Color4 colour, uint8_t* pixel);

private:
    GAMETexture2d(bw::Renderer& renderer, bw::PixelFormat format, int width, int height);
    // Byte offset of the pixel under a point; false outside.
    bool offsetOf(bw::Vec2 point, size_t& offset) const;

    std::vector<uint8_t> m_original;
};
