/*
 * Checks that the status list names each status picture by its thumbnail URL and that the
 * thumbnail and the full picture are both served at their fixed sizes. The test marks two
 * statuses' picture extensions straight in the database and reads the list as the poster. It then
 * derives each full URL from its thumbnail and decodes both with stb_image. Paths that break the
 * naming scheme must not decode.
 */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "SocialFixture.h"
#include "StatusPicture.h"

namespace {

using zv::service::StatusPicture;
using zv::service::testing::AnswerDoc;
using zv::service::testing::SocialTest;

struct Decoded {
    int width = 0, height = 0;
    bool ok = false;
};

// Asks stb_image for 3 channels and keeps only the size and whether decoding worked; ok is false
// for any bytes stb_image rejects, such as an error page.
Decoded decode(const std::string& bytes) {
    Decoded d;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &d.width, &d.height, &channels, 3);
    d.ok = pixels != nullptr;
    stbi_image_free(pixels);
    return d;
}

TEST_F(SocialTest, AStatusPictureIsNamedByItsThumbnailAndBothSizesAreServed) {
    const Member lin = member("lin@example.com", "Lin");
    const std::string plain = postStatus(lin, "no picture");
    const std::string withPng = postStatus(lin, "a png");
    const std::string withGif = postStatus(lin, "a gif");
    {
        // The block hands the connection back to the pool before the service is called.
        auto db = service().pool().acquire();
        db->execute("UPDATE statuses SET picture_ext = 'png' WHERE id = ?", {std::stoll(withPng)});
        db->execute("UPDATE statuses SET picture_ext = 'gif' WHERE id = ?", {std::stoll(withGif)});
    }
    const AnswerDoc list = get("zelvan.status.show", with(lin.credentials, {{"is_self", "true"}, {"page_num", "1"}}));
    ASSERT_EQ(list.count("/rsp/status"), 3) << list.body();
    // A status without a picture has an empty thumbnail and an empty img_id.
    EXPECT_EQ(list.text("/rsp/status[id=" + plain + "]/img_src_s"), "");
    EXPECT_EQ(list.text("/rsp/status[id=" + plain + "]/img_id"), "");
    EXPECT_EQ(list.text("/rsp/status[id=" + withPng + "]/img_id"), withPng);

    const std::string base = "http://127.0.0.1:" + std::to_string(port());
    for (const auto& [id, ext] : {std::pair{withPng, "png"}, std::pair{withGif, "gif"}}) {
        const std::string thumbnail = list.text("/rsp/status[id=" + id + "]/img_src_s");
        ASSERT_EQ(thumbnail, base + "/media/status/" + id + "_t." + ext);
        std::string full = thumbnail;
        // Example: ".../media/status/12_t.png" becomes ".../media/status/12.png", since the three
        // characters "_t." become ".".
        full.replace(full.find("_t."), 3, ".");
        // raw takes a path, so the scheme, host and port are cut off first.
        const Decoded small = decode(raw(thumbnail.substr(base.size())));
        const Decoded large = decode(raw(full.substr(base.size())));
        ASSERT_TRUE(small.ok && large.ok) << ext;
        EXPECT_EQ(small.width, static_cast<int>(StatusPicture::kThumbnailWidth));
        EXPECT_EQ(small.height, static_cast<int>(StatusPicture::kThumbnailHeight));
        EXPECT_EQ(large.width, static_cast<int>(StatusPicture::kWidth));
        EXPECT_EQ(large.height, static_cast<int>(StatusPicture::kHeight));
    }
    // A leading zero, a wrong extension and a doubled underscore must all fail to yield an image.
    for (const char* path : {"/media/status/07.png", "/media/status/7_t.jpg", "/media/status/7__t.png"}) {
        EXPECT_FALSE(decode(raw(path)).ok) << path;
    }
}

}  // namespace
