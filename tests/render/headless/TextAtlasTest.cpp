// The text atlas: places with a transparent border, reuse of freed places, pages added when one
// is full and dropped when empty, and pictures too large for a page refused.
#include "platform/NullRenderer.h"
#include "platform/TextAtlas.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

ImageData picture(int w, int h) {
    ImageData image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * h * 4, 200);
    return image;
}

TEST(TextAtlas, PlacesReuseFreedRoomAndFillPagesRowByRow) {
    NullRenderer renderer;
    TextAtlas atlas(renderer);
    TextAtlas::Slot a = atlas.place(picture(100, 20));
    TextAtlas::Slot b = atlas.place(picture(100, 20));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.texture(), b.texture());
    EXPECT_EQ(a.x(), 1); // inside its border
    EXPECT_EQ(a.y(), 1);
    EXPECT_EQ(b.x(), 103);
    EXPECT_EQ(b.width(), 100);
    EXPECT_EQ(b.height(), 20);

    a = {}; // freed: a picture of the same size takes its place
    TextAtlas::Slot c = atlas.place(picture(90, 18));
    EXPECT_EQ(c.x(), 1);
    EXPECT_EQ(c.y(), 1);
    // A much smaller text opens a row of its own rather than wasting a tall one.
    TextAtlas::Slot small = atlas.place(picture(10, 8));
    EXPECT_EQ(small.y(), 23);

    // Ten rows of 102 pixels fill a page; the eleventh picture opens a second one.
    std::vector<TextAtlas::Slot> rows;
    for (int i = 0; i < 9; ++i) rows.push_back(atlas.place(picture(TextAtlas::kPageSize - 2, 100)));
    EXPECT_EQ(atlas.pageCount(), 1u);
    rows.push_back(atlas.place(picture(TextAtlas::kPageSize - 2, 100)));
    EXPECT_EQ(atlas.pageCount(), 2u);
    EXPECT_NE(rows.back().texture(), b.texture());

    EXPECT_FALSE(atlas.place(picture(TextAtlas::kPageSize, 10))) << "wider than a page with its border";
    EXPECT_FALSE(atlas.place(ImageData{}));

    rows.clear();
    atlas.purgeEmptyPages();
    EXPECT_EQ(atlas.pageCount(), 1u) << "the first page still holds b, c and small";
    b = {};
    c = {};
    small = {};
    atlas.purgeEmptyPages();
    EXPECT_EQ(atlas.pageCount(), 0u);
}

TEST(TextAtlas, SlotsOutliveTheirAtlas) {
    TextAtlas::Slot survivor;
    {
        NullRenderer renderer;
        TextAtlas atlas(renderer);
        survivor = atlas.place(picture(4, 4));
        ASSERT_TRUE(survivor);
    }
    survivor = {}; // gives its place back to a page nothing else holds
    EXPECT_FALSE(survivor);
}

} // namespace
} // namespace bw
