// The message detail: what it shows, and its shares through the share panel and the social kit.
#include "ScreenTest.h"

#include "SocialShareKit.h"
#include "UIBarButtonItem.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITextView.h"
#include "WeChatKit.h"
#include "catalogue/GuaranteeShareView.h"
#include "common/NXDates.h"
#include "home/MessageDetailController.h"

#include <string>

namespace {

// Opens a message detail in a navigation stack, taps its share button and checks both the texts on
// screen and the posts the share kit recorded. A test builds its model with message(), shows it
// with open(), drives the panel with shareTo() and reads the outcome from posts(). The share kit
// and the WeChat kit are shared by the whole process, so both are reset before and after each
// test; otherwise posts left by one test would be counted in the next.
class MessageDetailTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        SocialShareKit::sharedManager().reset();
        WeChatKit::reset();
    }
    void TearDown() override
    {
        // The screen leaves the window and is released before the kits are reset and the base
        // class tears down, so it is not still on display while the state it shares is cleared.
        if (window)
            window->setRootViewController(nullptr);
        detail.reset();
        SocialShareKit::sharedManager().reset();
        WeChatKit::reset();
        ScreenTest::TearDown();
    }

    static MessageModel message(std::optional<std::string> sharePage = "http://127.0.0.1/travonixweb/messages/a.html")
    {
        MessageModel model;
        model.ID = "7";
        model.maintitle = "保单生效通知";
        model.pushcontent = "您的保单已生效。";
        // The time is milliseconds inside other words: 1767225600000 / 1000 gives the 1767225600
        // seconds that the first test formats as its expected date.
        model.pushdate = "推送于1767225600000";
        model.sharePage = std::move(sharePage);
        return model;
    }
    void open(const MessageModel& model)
    {
        detail = MessageDetailController::create(model);
        show(UINavigationController::initWithRootViewController(detail));
    }
    // Opens the share panel from the bar's share button and taps the platform's button (or the backdrop).
    void shareTo(const std::string& platform)
    {
        advance(2.5); // a toast takes the touches while it shows
        tap(imageButton("guarantee_detail_share"));
        // A fatal assertion returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_NE(button("新浪微博"), nullptr) << "the share panel";
        if (platform.empty())
            tapAt(CGPointMake(20, 80));
        else
            tap(button(platform));
        settle();
    }
    const std::vector<SocialShareKit::Post>& posts() const { return SocialShareKit::sharedManager().posts(); }

    std::shared_ptr<MessageDetailController> detail;
};

TEST_F(MessageDetailTest, ShowsTitleDateAndTextOnTheThemeBar)
{
    open(message());
    EXPECT_EQ(detail->title(), "消息详情");
    // 1767225600 is midnight UTC on 1 January 2026, where a fixed day would hang on the time zone;
    // asking the formatter avoids pinning one.
    const std::string date = NXDates::dateToString(1767225600, "yyyy/MM/dd");
    EXPECT_TRUE(showsText("保单生效通知"));
    EXPECT_TRUE(showsText(date));
    EXPECT_TRUE(showsText("您的保单已生效。"));
    EXPECT_FALSE(detail->navigationController()->navigationBar()->isHidden());

    auto undated = message();
    // Eight digits instead of a 13-digit time: the screen must show neither a converted date nor
    // the raw text.
    undated.pushdate = "20260101";
    open(undated);
    EXPECT_TRUE(showsText("保单生效通知"));
    EXPECT_FALSE(showsText(date));
    EXPECT_FALSE(showsText("20260101"));
    snapshotIfAsked("message-detail");
}

TEST_F(MessageDetailTest, EachShareTypeChecksItsApplicationAndPostsThePageTitleAndText)
{
    open(message());
    // The backdrop closes the panel and posts nothing.
    shareTo("");
    EXPECT_EQ(button("新浪微博"), nullptr);
    EXPECT_TRUE(posts().empty());

    // No URL scheme has been made available yet, so each of these two shares ends in a notice and
    // leaves the list of posts empty.
    shareTo("QQ好友");
    EXPECT_TRUE(showsText("您未安装QQ"));
    shareTo("微信好友");
    EXPECT_TRUE(showsText("您未安装微信"));
    EXPECT_TRUE(posts().empty());

    auto& application = UIApplication::sharedApplication();
    application.setURLSchemeAvailable("mqqapi", true);
    application.setURLSchemeAvailable("weixin", true);
    struct Case {
        const char* button;
        const char* platform;
    };
    for (const Case& c :
         {Case{"QQ好友", "qq"}, Case{"QQ空间", "qzone"}, Case{"微信好友", "wxsession"}, Case{"朋友圈", "wxtimeline"}}) {
        // The list keeps growing over the loop, so the emptiness check guards back() on the first
        // pass only; after that it is the differing platform that proves a new post arrived.
        shareTo(c.button);
        ASSERT_FALSE(posts().empty()) << c.button;
        // Fetched again after each share, since appending to the vector may move its elements and
        // leave an older reference dangling.
        const auto& post = posts().back();
        EXPECT_EQ(post.platforms, std::vector<std::string>{c.platform});
        EXPECT_EQ(post.text, "您的保单已生效。");
        ASSERT_TRUE(post.settings) << c.button;
        EXPECT_EQ(post.settings->link, "http://127.0.0.1/travonixweb/messages/a.html");
        EXPECT_EQ(post.settings->title, "保单生效通知");
    }
    // Weibo needs no application: the title and the link with nothing between, the page as a resource.
    shareTo("新浪微博");
    const auto& weibo = posts().back();
    EXPECT_EQ(weibo.platforms, std::vector<std::string>{"sina"});
    EXPECT_EQ(weibo.text, "保单生效通知http://127.0.0.1/travonixweb/messages/a.html");
    ASSERT_TRUE(weibo.urlResource);
    EXPECT_EQ(weibo.urlResource->url, "http://127.0.0.1/travonixweb/messages/a.html");
}

TEST_F(MessageDetailTest, AMessageWithoutAPageIsSharedWithoutALink)
{
    open(message(std::nullopt));
    shareTo("新浪微博");
    ASSERT_EQ(posts().size(), 1u);
    // With no link to append, the text ends after the title.
    EXPECT_EQ(posts().back().text, "保单生效通知");
    EXPECT_FALSE(posts().back().urlResource);
    UIApplication::sharedApplication().setURLSchemeAvailable("weixin", true);
    shareTo("微信好友");
    ASSERT_EQ(posts().size(), 2u);
    // The settings are still there for WeChat, with an empty link in place of a missing one.
    EXPECT_EQ(posts().back().settings->link, "");
}

} // namespace
