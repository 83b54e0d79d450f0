#include <QBuffer>
#include <QTest>

#include "ShellFixture.h"
#include "app/AppResources.h"
#include "app/DetailMessageViewController.h"
#include "webclient/RecordingTransport.h"

namespace zv::app {
namespace {

std::string pngBytes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The detail against a transport the test answers by hand, on the service address the
// shell fixture sets.
class DetailMessageTest : public testing::ShellFixture {
protected:
    DetailMessageTest() : scope_(transport_) {}

    std::vector<std::shared_ptr<webclient::testing::RecordingTransport::Started>> requestsFor(const std::string& part) {
        std::vector<std::shared_ptr<webclient::testing::RecordingTransport::Started>> found;
        for (const auto& started : transport_.requests) {
            if (started->request.url.find(part) != std::string::npos) found.push_back(started);
        }
        return found;
    }

    static data::ZVMessage hostileStatus() {
        data::ZVMessage m;
        m.msg_id = "12";
        m.msg_user_name = "zv2";
        m.msg_nick_name = "Mei";
        m.msg_photo = "/media/avatar/2.png";
        m.msg_create_time = "2026-12-01 07:30";
        m.msg_app_name = "<b>Zelvan</b>";
        m.msg_content = "<script>alert(1)</script> Ran with @Lin and @明明，<img src=\"file:///etc/passwd\">"
                        "<img src=\"/media/status/3.png\">";
        m.msg_img_src_s = "file:///tmp/thumb.png";
        return m;
    }

    webclient::testing::RecordingTransport transport_;
    platform::ScopedHttpTransport scope_;
};

// Markup the sanitiser does not keep is shown as the text it is, and nothing is loaded from
// a file: neither by the page nor through the picture downloads.
TEST_F(DetailMessageTest, HostileMarkupShowsAsTextAndNothingComesFromFiles) {
    DetailMessageViewController detail(hostileStatus(), QPixmap());
    detail.resize(360, 640);
    detail.show();
    QCoreApplication::processEvents();

    const QString shown = detail.messageWebView()->toPlainText();
    EXPECT_TRUE(shown.contains("<script>alert(1)</script>")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("<img src=\"file:///etc/passwd\">"));
    EXPECT_TRUE(shown.contains(AppResources::text("MESSAGE_FROM_TITLE") + "<b>Zelvan</b>"));
    EXPECT_TRUE(shown.contains("2026-12-01 07:30"));
    EXPECT_TRUE(detail.messageWebView()->toHtml().contains("href=\"mention:Lin\""));
    EXPECT_TRUE(detail.messageWebView()->toHtml().contains("href=\"mention:%E6%98%8E%E6%98%8E\""))
        << "a closing comma is no part of the name";
    EXPECT_TRUE(detail.messageWebView()->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/passwd")).isNull());
    EXPECT_TRUE(detail.messageWebView()->loadResource(QTextDocument::StyleSheetResource, QUrl("file:///x.css")).isNull());
    for (const auto& started : transport_.requests) {
        EXPECT_EQ(started->request.url.find("file:"), std::string::npos) << started->request.url;
    }
}

// The status, the author's photo and the page's picture are asked for side by side: none
// abandons another, and each arrives where it belongs.
TEST_F(DetailMessageTest, PicturesLoadBesideTheStatusRequest) {
    DetailMessageViewController detail(hostileStatus(), QPixmap());
    detail.resize(360, 640);
    detail.show();
    QCoreApplication::processEvents();

    const auto status = requestsFor("zelvan.status.one");
    const auto photo = requestsFor("/media/avatar/2.png");
    const auto picture = requestsFor("/media/status/3.png");
    ASSERT_EQ(status.size(), 1u);
    ASSERT_EQ(photo.size(), 1u);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_FALSE(status[0]->cancelled);
    EXPECT_TRUE(detail.isLoading());

    photo[0]->answer(pngBytes({96, 96}));
    picture[0]->answer(pngBytes({1600, 1200}));
    EXPECT_FALSE(status[0]->cancelled);
    EXPECT_FALSE(detail.iconImage().isNull());
    const QUrl address("http://127.0.0.1:9/media/status/3.png");
    ASSERT_TRUE(detail.messageWebView()->hasPicture(address));
    const QImage shown =
        detail.messageWebView()->loadResource(QTextDocument::ImageResource, address).value<QImage>();
    EXPECT_LE(shown.width(), detail.messageWebView()->viewport()->width());
    EXPECT_LE(shown.height(), MessageBrowser::kMaxPictureHeight);
    EXPECT_GT(shown.height(), 100);

    // F5 asks again; the answer to the newest request is the one shown.
    detail.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&detail));
    QTest::keyClick(detail.messageWebView(), Qt::Key_F5);
    const auto again = requestsFor("zelvan.status.one");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(status[0]->cancelled) << "a later request replaces one in flight";

    again[1]->answer("<rsp stat=\"ok\"><status><id>12</id><content>Edited</content><user_name>zv2</user_name>"
                      "<comments_count>4</comments_count></status></rsp>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detail.isLoading(); }, 2000));
    EXPECT_EQ(detail.singleMessage().msg_content, "Edited");
    EXPECT_EQ(detail.watchItem()->text(), AppResources::text("查看评论(%d)").replace("%d", "4"));
}

// A picture address that answers with bytes that are no picture leaves the placeholder, and
// a status without a photo address asks for none.
TEST_F(DetailMessageTest, NoPhotoAddressNoRequestAndBadBytesKeepThePlaceholder) {
    data::ZVMessage noPhoto = hostileStatus();
    noPhoto.msg_photo = "";
    DetailMessageViewController without(noPhoto, QPixmap());
    EXPECT_TRUE(requestsFor("/media/avatar/").empty());

    DetailMessageViewController with(hostileStatus(), QPixmap());
    const auto photo = requestsFor("/media/avatar/2.png");
    ASSERT_EQ(photo.size(), 1u);
    photo[0]->answer("<html>not found</html>");
    EXPECT_TRUE(with.iconImage().isNull());
}

}  // namespace
}  // namespace zv::app
