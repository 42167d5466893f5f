/*
 * Builds fixed node trees for drawing, along with the images, fonts, shader and emitter they load.
 * writeSceneAssets has to run first, on the folder where the installed GraphicsContext resolves
 * names, because the scene functions load by relative names such as images/quad.png. Much of it
 * derives from one marked 16 x 16 picture: the sheet holds it upright and turned, the bitmap font
 * cuts blocks out of it, and the tile layer uses it as its tile. Each scene function returns a
 * root that holds its nodes, with a colour layer at depth -1 as the backdrop.
 */
#include "support/TestScenes.h"

#include "platform/BitmapLabel.h"
#include "platform/ColorLayer.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageCodec.h"
#include "platform/ParticleSystem.h"
#include "platform/ProgressIndicator.h"
#include "platform/Sprite.h"
#include "platform/TextLabel.h"
#include "platform/TileLayerBatch.h"
#include "support/RenderTestSupport.h"

#include <fstream>

namespace bw::test {

namespace {

// 16 x 16: red, green, blue, white quadrants with a dark cross in the middle of each so that
// rotation and flips are visible even when quadrants swap.
std::vector<uint8_t> markedPattern(int size) {
    auto px = quadrantPattern(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A dot near the top-left corner of the picture only.
            if (x >= 1 && x < 4 && y >= 1 && y < 4) {
                // Rows run from the top with four bytes a pixel, so at size 16 the dot's first
                // pixel (1, 1) starts at byte (1 * 16 + 1) * 4 = 68. The alpha byte is left alone,
                // which keeps the dot opaque.
                uint8_t* p = &px[(size_t(y) * size + x) * 4];
                p[0] = 0; p[1] = 0; p[2] = 0;
            }
        }
    }
    return px;
}

// Parent folders are made here, so a caller may name a new one: shaders/ comes into being this
// way. Binary mode keeps the line ends as they are in the string.
void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The strings are pasted in unescaped, so they must already be in brace notation. sourceColorRect
// is the same for each frame, which leaves offset and sourceSize to describe any trimming.
std::string frameXml(const std::string& name, const std::string& rect, bool rotated, const std::string& offset,
                     const std::string& source) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
           offset + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceSize</key><string>" + source + "</string><key>sourceColorRect</key><string>{{0,0},{1,1}}" +
           "</string></dict>";
}

// Dereferences the current context unchecked, so one has to be installed before a scene is built.
GraphicsContext& gfx() { return *GraphicsContext::current(); }

// The way a map node will use the batch: one per layer, drawn with the node's transform.
class TileLayerNode : public Node {
public:
    TileLayerBatch batch;
    void draw(Renderer& renderer, const Affine& world) override {
        // The batch takes its place and tint from the node at each draw, so moving or fading the
        // node needs no new setLayer call.
        batch.draw(renderer, world, displayedColor(), displayedOpacity());
    }
};

} // namespace

void writeSceneAssets(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "images");
    std::filesystem::create_directories(folder / "fonts");
    std::filesystem::create_directories(folder / "particles");
    std::error_code ec;
    // An empty font path skips the copy, and the error code keeps a failed copy from throwing. The
    // TrueType labels of labelScene depend on this file.
    if (*BULWARK_TEST_FONT)
        std::filesystem::copy_file(BULWARK_TEST_FONT, folder / "fonts/test.ttf",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    auto px = markedPattern(16);
    ImageCodec::writePng((folder / "images/quad.png").string(), 16, 16, px.data());

    // A 32 x 16 page: the marked 16 x 16 picture at the left, and the same picture turned 90
    // degrees clockwise at the right (as a packer stores a rotated frame).
    std::vector<uint8_t> page(32 * 16 * 4, 0);
    // For the dot's pixel (1, 1), the upright copy goes to page (1, 1) and the turned one to
    // column 16 + (15 - 1) = 30 of row 1, so the marked corner ends up at the top right of the
    // right half.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::copy_n(&px[(size_t(y) * 16 + x) * 4], 4, &page[(size_t(y) * 32 + x) * 4]);
            // Clockwise: picture (x, y) lands at page (15 - y, x) within the right half.
            std::copy_n(&px[(size_t(y) * 16 + x) * 4], 4, &page[(size_t(x) * 32 + 16 + (15 - y)) * 4]);
        }
    ImageCodec::writePng((folder / "images/sheet.png").string(), 32, 16, page.data());
    // The turned frame points at the right half and sets the rotated flag, so drawing has to turn
    // it back. The trimmed frame is the red 8 x 8 corner of a 16 x 16 original: its offset moves
    // the centre from (8, 8) to (4, 12), y up, so it fills the upper-left quarter.
    writeFile(folder / "images/sheet.plist",
              R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>)" +
                  frameXml("plain.png", "{{0,0},{16,16}}", false, "{0,0}", "{16,16}") +
                  frameXml("turned.png", "{{16,0},{16,16}}", true, "{0,0}", "{16,16}") +
                  frameXml("trimmed.png", "{{0,0},{8,8}}", false, "{-4,4}", "{16,16}") +
                  R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>sheet.png</string><key>size</key><string>{32,16}</string></dict></dict></plist>)");

    // A bitmap font whose glyphs are blocks cut from the quadrant picture: A red, B green, C
    // blue, space an advance only.
    writeFile(folder / "fonts/blocks.fnt",
              "info face=\"blocks\" size=8\n"
              "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
              "page id=0 file=\"../images/quad.png\"\n"
              "chars count=4\n"
              "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=1 xadvance=7 page=0\n"
              "char id=66 x=8 y=0 width=6 height=8 xoffset=0 yoffset=1 xadvance=7 page=0\n"
              "char id=67 x=0 y=8 width=6 height=6 xoffset=1 yoffset=3 xadvance=8 page=0\n"
              "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n"
              "kerning first=65 second=66 amount=-2\n");

    // Inverts colours: a program written only against the documented names.
    writeFile(folder / "shaders/invert.fsh", R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(c.a - c.rgb, c.a);
}
)");

    // A soft white dot for particles.
    std::vector<uint8_t> dot(8 * 8 * 4);
    // Opacity falls with the squared distance from 3.5, the middle of indices 0 to 7. Pixel (3, 3)
    // gives 1 - 0.5 / 16 = 0.96875, a byte of 247; pixel (0, 0) has a squared distance of 24.5 and
    // is clamped to 0.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            float dx = x - 3.5f, dy = y - 3.5f;
            float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy) / 16.0f);
            uint8_t* p = &dot[(size_t(y) * 8 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * 255);
        }
    ImageCodec::writePng((folder / "particles/dot.png").string(), 8, 8, dot.data());
    // 240 particles a second for 0.1 seconds make 24, equal to maxParticles, so the cap does not
    // cut the burst short. The shortest life is 1.0 - 0.2 = 0.8 seconds, longer than particleScene
    // runs, so the whole burst is still alive when drawn.
    writeFile(folder / "particles/burst.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>24</integer>
<key>duration</key><real>0.1</real>
<key>emissionRate</key><real>240</real>
<key>particleLifespan</key><real>1.0</real><key>particleLifespanVariance</key><real>0.2</real>
<key>speed</key><real>90</real><key>speedVariance</key><real>30</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>-60</real>
<key>startParticleSize</key><real>10</real><key>startParticleSizeVariance</key><real>2</real>
<key>finishParticleSize</key><real>4</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.6</real>
<key>startColorBlue</key><real>0.1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.1</real>
<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>0.2</real>
<key>sourcePositionVariancex</key><real>4</real><key>sourcePositionVariancey</key><real>4</real>
<key>blendAdditive</key><true/>
<key>textureFileName</key><string>dot.png</string>
</dict></plist>)");
}

Rc<Node> spriteTransformScene() {
    Rc<Node> root = Node::create();
    root->addChild(ColorLayer::create({40, 40, 60, 255}, {128, 96}), -1);
    auto add = [&](Vec2 at) {
        Rc<Sprite> s = Sprite::createWithFile("images/quad.png");
        s->texture()->setSampling(Sampling::Nearest);
        s->setPosition(at);
        root->addChild(s);
        return s;
    };
    add({16, 80});                                          // plain, centred anchor
    add({32, 64})->setAnchorPoint({0, 0});                  // anchor at the lower-left corner
    add({72, 80})->setRotation(30);                         // clockwise on screen
    add({104, 76})->setScale(1.5f, 0.75f);                  // non-uniform scale
    add({16, 40})->setFlippedX(true);
    add({40, 40})->setFlippedY(true);
    add({64, 40})->setOpacity(128);
    add({88, 40})->setColor({255, 160, 0});
    // Opacity cascades from a parent to its child.
    Rc<Node> holder = Node::create();
    // The holder is not moved, so the child's position still reads as scene coordinates. The
    // child's own opacity is not set; the fade to 96 / 255, about 38 percent, has to come from the
    // parent.
    holder->setOpacity(96);
    root->addChild(holder);
    Rc<Sprite> child = Sprite::createWithFile("images/quad.png");
    child->setPosition({112, 40});
    holder->addChild(child);
    add({24, 12})->setAnchorPoint({1, 1}); // hangs off to the lower-left of its position: mostly clipped
    Rc<Sprite> rotatedScaled = add({64, 12});
    rotatedScaled->setRotation(-45);
    rotatedScaled->setScale(0.75f);
    return root;
}

Rc<Node> cropAndFrameScene() {
    gfx().frames().addSheet("images/sheet.plist");
    Rc<Node> root = Node::create();
    root->addChild(ColorLayer::create({30, 30, 30, 255}, {96, 64}), -1);
    Rc<Sprite> crop = Sprite::createWithFile("images/quad.png");
    crop->setTextureRect(Rect(8, 0, 8, 16)); // the right half: green over white
    crop->setPosition({12, 44});
    root->addChild(crop);
    Rc<Sprite> plain = Sprite::createWithFrameName("plain.png");
    plain->setPosition({36, 44});
    root->addChild(plain);
    Rc<Sprite> turned = Sprite::createWithFrameName("turned.png"); // must look the same as plain
    turned->setPosition({60, 44});
    root->addChild(turned);
    Rc<Sprite> trimmed = Sprite::createWithFrameName("trimmed.png"); // red corner, up-left in a 16 box
    trimmed->setPosition({84, 44});
    root->addChild(trimmed);
    // The mirror has to act on the picture as seen, not on the turned page: green over white at
    // the left, red over blue at the right.
    Rc<Sprite> turnedFlipped = Sprite::createWithFrameName("turned.png");
    turnedFlipped->setFlippedX(true);
    turnedFlipped->setPosition({36, 16});
    root->addChild(turnedFlipped);
    // Starts as the full frame, so a size or offset left over from it would show after the swap.
    // At scale 2 the 16 box spans x 56 to 88 and y 0 to 32, with the red corner in its upper-left
    // quarter.
    Rc<Sprite> swapped = Sprite::createWithFrameName("plain.png");
    swapped->setSpriteFrame("trimmed.png");
    swapped->setScale(2);
    swapped->setPosition({72, 16});
    root->addChild(swapped);
    return root;
}

Rc<Node> labelScene() {
    Rc<Node> root = Node::create();
    root->addChild(ColorLayer::create({20, 40, 80, 255}, {160, 96}), -1);
    Rc<TextLabel> title = TextLabel::create("Bulwark", "fonts/test.ttf", 18);
    title->setPosition({80, 84});
    root->addChild(title);
    Rc<TextLabel> outlined = TextLabel::create("Gold 250", "fonts/test.ttf", 14);
    outlined->setTextColor({255, 220, 60});
    outlined->enableOutline({0, 0, 0, 255}, 2);
    outlined->setPosition({80, 62});
    root->addChild(outlined);
    Rc<TextLabel> boxed =
        TextLabel::create("Hold the line at the bridge", "fonts/test.ttf", 11, {70, 40}, HAlign::Center, VAlign::Center);
    boxed->setAnchorPoint({0, 0});
    boxed->setPosition({4, 4});
    root->addChild(ColorLayer::create({60, 60, 60, 255}, {70, 40}), 0);
    // No handle to the grey layer was kept, so back() has to be read before another child is
    // added, or the wrong node is moved.
    root->children().back()->setPosition({4, 4});
    root->addChild(boxed, 1);
    Rc<TextLabel> right = TextLabel::create("x3", "fonts/test.ttf", 12, {40, 20}, HAlign::Right, VAlign::Bottom);
    right->setAnchorPoint({0, 0});
    right->setPosition({80, 4});
    right->setColor({255, 128, 128});
    root->addChild(right);
    // By the font's numbers the first line is 24 wide: A advances 7, kerning pulls B back 2, then
    // B adds 7, the space 4 and C 8. The second line is 8 + 7 = 15, so centring has to indent it.
    Rc<BitmapLabel> blocks = BitmapLabel::create("AB C\nCA", "fonts/blocks.fnt", 0, HAlign::Center);
    blocks->setPosition({140, 24});
    root->addChild(blocks);
    return root;
}

Rc<Node> progressScene() {
    Rc<Node> root = Node::create();
    root->addChild(ColorLayer::create({50, 50, 50, 255}, {128, 64}), -1);
    auto picture = [] {
        Rc<Sprite> s = Sprite::createWithFile("images/quad.png");
        s->texture()->setSampling(Sampling::Nearest);
        return s;
    };
    // At scale 1.5 a picture is 24 wide, so centres 28 apart leave gaps of 4. Callers change the
    // returned indicator after its percentage is set, so those setters must not depend on coming
    // first.
    auto add = [&](ProgressIndicator::Type type, float pct, Vec2 at) {
        Rc<ProgressIndicator> p = ProgressIndicator::create(picture(), type);
        p->setPercentage(pct);
        p->setScale(1.5f);
        p->setPosition(at);
        root->addChild(p);
        return p;
    };
    add(ProgressIndicator::Type::Bar, 30, {16, 48});
    add(ProgressIndicator::Type::Bar, 60, {44, 48})->setReversed(true);
    add(ProgressIndicator::Type::Bar, 75, {72, 48})->setBarDirection(ProgressIndicator::BarDirection::Vertical);
    add(ProgressIndicator::Type::Bar, 100, {100, 48});
    add(ProgressIndicator::Type::Radial, 25, {16, 16});
    add(ProgressIndicator::Type::Radial, 62.5f, {44, 16});
    add(ProgressIndicator::Type::Radial, 70, {72, 16})->setReversed(true);
    add(ProgressIndicator::Type::Radial, 0, {100, 16}); // nothing drawn
    return root;
}

Rc<Node> programScene() {
    // Loaded before a sprite asks for it by name; grayscale is not loaded here and has to come
    // with the context. The shader subtracts colour from alpha, which suits premultiplied colour:
    // opaque red (1, 0, 0, 1) becomes cyan (0, 1, 1, 1).
    gfx().loadProgram("invert", "shaders/invert.fsh");
    Rc<Node> root = Node::create();
    root->addChild(ColorLayer::create({90, 30, 30, 255}, {96, 48}), -1);
    const char* programs[] = {"", "grayscale", "invert"};
    for (int i = 0; i < 3; ++i) {
        Rc<Sprite> s = Sprite::createWithFile("images/quad.png");
        s->setProgramName(programs[i]);
        s->setScale(1.5f);
        s->setPosition({16.0f + 32.0f * float(i), 24});
        root->addChild(s);
    }
    return root;
}

Rc<Node> particleScene() {
    Rc<Node> root = Node::create();
    root->addChild(ColorLayer::create({10, 10, 30, 255}, {96, 96}), -1);
    Rc<ParticleSystem> p = ParticleSystem::createWithFile("particles/burst.plist");
    if (!p) return root;
    p->setSeed(1234);
    p->setPosition({48, 56});
    root->addChild(p);
    // Twenty fixed steps make a third of a second, well after emission stops at 0.1. Together with
    // the seed, fixed steps instead of real time keep the picture repeatable.
    for (int i = 0; i < 20; ++i) p->advance(1.0f / 60);
    return root;
}

Rc<Node> tileLayerScene() {
    Rc<Node> root = Node::create();
    root->addChild(ColorLayer::create({0, 0, 0, 255}, {96, 48}), -1);
    TilesetImage tiles;
    tiles.texture = gfx().texture("images/quad.png"); // the whole 16 x 16 picture is tile 1
    tiles.texture->setSampling(Sampling::Nearest);
    tiles.tileWidth = tiles.tileHeight = 16;
    using B = TileLayerBatch;
    // The flip flags share the 32-bit cell value with the tile number, so they are or-ed onto 1,
    // and 0 is an empty cell. The list runs row by row and must hold 12 x 2 = 24 values to match
    // setLayer.
    const uint32_t h = B::kFlipHorizontal, v = B::kFlipVertical, d = B::kFlipDiagonal;
    // Top row: none, H, V, H+V; bottom row: D, D+H, D+V, D+H+V (two cells apart so each stands alone).
    std::vector<uint32_t> gids = {1, 0, 1 | h, 0, 1 | v, 0, 1 | h | v, 0, 0, 0, 0, 0,
                                  1 | d, 0, 1 | d | h, 0, 1 | d | v, 0, 1 | d | h | v, 0, 0, 0, 0, 0};
    Rc<TileLayerNode> layer = makeRc<TileLayerNode>();
    // Cells are 8 x 24 but the tile is 16 x 16, so a tile spans two columns and using every second
    // cell avoids overlap. The grid measures 12 * 8 = 96 by 2 * 24 = 48, the size of the backdrop.
    layer->batch.setLayer(12, 2, {8, 24}, gids, {tiles});
    layer->setPosition({4, 0});
    root->addChild(layer);
    return root;
}

} // namespace bw::test
