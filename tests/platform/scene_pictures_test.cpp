// Every picture the play scene asks for is one the desktop paints, so no start of the game logs a
// missing picture and nothing is drawn blank.
#ifdef VOZI_HAS_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/desktop/Pictures.h"
#include "scenarios/PlayWorld.h"

namespace {

TEST(ScenePicturesTest, EveryPictureOfThePlaySceneIsPainted) {
    for (int level : {1, 5, 1000, 4000}) {
        SCOPED_TRACE("level " + std::to_string(level));
        scenarios::PlayWorld w({{"levelNum", level}});
        std::set<std::string> asked;
        for (const auto& o : w.eng->objects()) {
            if (auto* image = o->GetComponent<engine::Image>(); image && !image->sprite.empty())
                asked.insert(image->sprite);
            if (auto* sprite = o->GetComponent<engine::SpriteRenderer>(); sprite && !sprite->sprite.empty())
                asked.insert(sprite->sprite);
        }
        ASSERT_FALSE(asked.empty());
        asked.insert("star_rate_on");  // what a chosen rating star turns into
        const auto& known = vozi::platform::PictureNames();
        for (const std::string& name : asked) {
            EXPECT_TRUE(std::find(known.begin(), known.end(), name) != known.end()) << name;
            EXPECT_FALSE(vozi::platform::PaintPicture(name).empty()) << name;
        }
    }
}

// Pictures are painted a strip of rows at a time to bound the painter's memory; however the rows are
// cut, every pixel is the one painted with the whole picture at once.
TEST(ScenePicturesTest, PaintingInStripsChangesNoPixel) {
    for (const std::string& name : vozi::platform::PictureNames()) {
        SCOPED_TRACE(name);
        const vozi::platform::Picture whole = vozi::platform::PaintPicture(name, 1 << 20);
        ASSERT_FALSE(whole.empty());
        ASSERT_EQ(whole.rgba.size(), static_cast<size_t>(whole.width) * whole.height * 4);
        for (int rows : {64, 7}) {
            const vozi::platform::Picture strips = vozi::platform::PaintPicture(name, rows);
            EXPECT_EQ(strips.width, whole.width);
            EXPECT_EQ(strips.height, whole.height);
            EXPECT_TRUE(strips.rgba == whole.rgba) << rows << " rows at a time";
        }
    }
}

}  // namespace
#endif
