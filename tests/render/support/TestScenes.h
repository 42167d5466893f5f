// Small known scenes for the render tests, built the same way for the GL and the null
// renderer (so sizes and batch counts can be compared). Assets are written into a folder at
// run time: a quadrant texture, a sprite sheet, a bitmap font, a fragment shader, an emitter.
#pragma once

#include "platform/Node.h"

#include <filesystem>

namespace bw::test {

// Writes every asset the scenes use below the folder.
void writeSceneAssets(const std::filesystem::path& folder);

// Each returns a root node ready to draw in a view of the given size (1 unit = 1 pixel).
Rc<Node> spriteTransformScene();  // 128 x 96: anchors, rotation, scale, flips, opacity, colour
Rc<Node> cropAndFrameScene();     // 96 x 64: crop, sheet frames (rotated, trimmed)
Rc<Node> labelScene();            // 160 x 96: TTF labels (box, alignment, wrap, outline), bitmap label
Rc<Node> progressScene();         // 128 x 64: bars and radial sweeps
Rc<Node> programScene();          // 96 x 48: grey-scale and a custom fragment program
Rc<Node> particleScene();         // 96 x 96: a burst at a fixed seed, advanced 20 frames
Rc<Node> tileLayerScene();        // 96 x 48: a tile layer with every flip combination

} // namespace bw::test
