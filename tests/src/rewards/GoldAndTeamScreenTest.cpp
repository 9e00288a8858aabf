// The gold screen, the member list and the recruiting share.
#include "SignedInScreenTest.h"

#include "SocialShareKit.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "WebImage.h"
#include "catalogue/GuaranteeShareView.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamShareController.h"
#include "rewards/MyTeamTableViewCell.h"
#include "rewards/MyTeamViewController.h"

namespace {

// The profile must be stored before open, since the screen's request takes its user and type from
// it.
class GoldScreenTest : public SignedInScreenTest {
protected:
    std::shared_ptr<MyGoldViewController> open()
    {
        gold = MyGoldViewController::create();
        showInNavigation(gold);
        // Requests add up over a test, so this wait tells something only for the first opening. A
        // second screen in the same test has to be awaited by something else, such as its toast.
        EXPECT_TRUE(waitFor([&] { return !requestsTo("/money/queryMoney.do").empty(); }));
        letRepliesArrive();
        return gold;
    }
    std::shared_ptr<MyGoldViewController> gold;
};

TEST_F(GoldScreenTest, ATourGuideSeesTheFiguresAsWritten)
{
    storeProfile("2", "2");
    open();
    // The numbers cross over: the profile stored with "2" asks for type 1, and the one stored with
    // "1" in the next test asks for type 2.
    EXPECT_EQ(lastParameters("/money/queryMoney.do"), (nlohmann::json{{"userid", "2"}, {"type", "1"}}));
    // "1200.5" must appear with its single decimal, neither rounded nor filled up to two places.
    for (const char* figure : {"2500", "300", "1200.5"})
        EXPECT_TRUE(showsText(figure)) << figure;
    EXPECT_EQ(gold->title(), "金元宝");
    snapshotIfAsked("gold");
}

TEST_F(GoldScreenTest, NoDataStaysSilentAndOtherFailuresToast)
{
    storeProfile("1", "1");
    open();
    EXPECT_EQ(lastParameters("/money/queryMoney.do"), (nlohmann::json{{"userid", "1"}, {"type", "2"}}));
    // The text must be exactly "0", so the zeros inside a figure like "300" would not count.
    EXPECT_EQ(findAll<UILabel>([](UILabel& l) { return l.text() == "0"; }).size(), 3u) << "the three figures";
    EXPECT_FALSE(showsText("暂时没有数据"));

    // Has to be set before the new screen opens, as opening it sends the request.
    answerWith(R"({"resultCode":"3","resultMsg":"系统繁忙"})");
    gold = MyGoldViewController::create();
    navigation->pushViewController(gold, false);
    EXPECT_TRUE(waitFor(
        [&] {
            // Settling inside the condition brings the screen up to date before each look, so the
            // toast is seen while it is still up.
            settle();
            return showsText("系统繁忙");
        },
        3));
    // Three and not six, although two gold screens are now on the stack: the labels of the covered
    // one are not found.
    EXPECT_EQ(findAll<UILabel>([](UILabel& l) { return l.text() == "0"; }).size(), 3u) << "the three figures";
}

TEST_F(GoldScreenTest, WithdrawOnlyToastsAndTheRulePictureClosesOnATap)
{
    storeProfile("2", "2");
    open();
    // Counted before the tap, because opening the screen has already sent one request; an
    // unchanged count shows that "提现" asks for nothing.
    const size_t before = requestsTo("/money/queryMoney.do").size();
    ASSERT_TRUE(tap("提现"));
    EXPECT_TRUE(showsText("该功能暂不支持，敬请期待..."));
    EXPECT_EQ(requestsTo("/money/queryMoney.do").size(), before);
    // Gives the toast time to go before the next button is tapped.
    advance(3);

    ASSERT_TRUE(tap("提现规则"));
    // The picture carries no text, so it is found by its image. This relies on imageNamed giving
    // an equal image each time for the same name.
    auto rules =
        find<UIImageView>([](UIImageView& v) { return v.image() == UIImage::imageNamed("userCenter_ruleImg"); });
    ASSERT_NE(rules, nullptr);
    snapshotIfAsked("gold-rules");
    tapOver(rules);
    EXPECT_EQ(find<UIImageView>([](UIImageView& v) { return v.image() == UIImage::imageNamed("userCenter_ruleImg"); }),
              nullptr);
}

TEST_F(GoldScreenTest, TheBarGetsItsPicturesBackWhenTheScreenCloses)
{
    storeProfile("2", "2");
    auto below = BaseViewController::create();
    showInNavigation(below);
    auto bar = navigation->navigationBar();
    // Remembered while the plain screen is on top, since this is what the bar must get back.
    const auto background = bar->backgroundImageForBarMetrics();
    gold = MyGoldViewController::create();
    navigation->pushViewController(gold, false);
    letRepliesArrive();
    // Without this check the last one would also pass if the gold screen never touched the bar.
    EXPECT_NE(bar->backgroundImageForBarMetrics(), background);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(bar->backgroundImageForBarMetrics(), background);
}

class TeamScreenTest : public SignedInScreenTest {
protected:
    void SetUp() override
    {
        SignedInScreenTest::SetUp();
        storeProfile("2", "2");
    }
    std::shared_ptr<MyTeamViewController> openTeam()
    {
        team = MyTeamViewController::create();
        showInNavigation(team);
        // As with the gold screen, the wait is met by the first request of the test; the replies
        // then get time to fill the list.
        EXPECT_TRUE(waitFor([&] { return !requestsTo("/money/queryUserDownList.do").empty(); }));
        letRepliesArrive();
        return team;
    }
    std::shared_ptr<MyTeamShareController> openShare()
    {
        openTeam();
        // Fatal assertions need a function returning void, so a failed tap does not stop here.
        // Callers must check the share screen for null before using it.
        EXPECT_TRUE(tap("招募成员"));
        share = waitForTop<MyTeamShareController>();
        advance(1); // the push's animation
        return share;
    }
    // Opens the share sheet and picks one platform. The sheet must be gone afterwards whether or
    // not the choice leads to a post; the caller then looks at the toast or the posts.
    void choose(const char* platform)
    {
        ASSERT_TRUE(tap(imageButton("guarantee_detail_share")));
        ASSERT_NE(find<GuaranteeShareView>(), nullptr);
        ASSERT_TRUE(tap(platform));
        EXPECT_EQ(find<GuaranteeShareView>(), nullptr);
    }
    std::shared_ptr<MyTeamViewController> team;
    std::shared_ptr<MyTeamShareController> share;
};

TEST_F(TeamScreenTest, MembersInReplyOrderUnderTheHeader)
{
    openTeam();
    EXPECT_EQ(lastParameters("/money/queryUserDownList.do"), (nlohmann::json{{"userid", "2"}}));
    EXPECT_TRUE(showsText("我的团队成员"));
    const auto members = onScreen<MyTeamTableViewCell>();
    // Fatal, because the rows are read by index next. The first and the last name pin the order of
    // the reply.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_TRUE(showsTextIn(members[0], "王芳"));
    EXPECT_TRUE(showsTextIn(members[0], "导游证号码:D-2201-318456"));
    EXPECT_TRUE(showsTextIn(members[3], "导游证号码:D-4401-627318"));
    snapshotIfAsked("team");
}

TEST_F(TeamScreenTest, AnEmptyTeamShowsOnlyTheHeader)
{
    // Replaces the profile of user 2 that SetUp stored; the list request then goes out for user 1,
    // who has no members.
    storeProfile("1", "1");
    openTeam();
    EXPECT_TRUE(onScreen<MyTeamTableViewCell>().empty());
    EXPECT_TRUE(showsText("我的团队成员"));
}

TEST_F(TeamScreenTest, BeforeTheLinkEveryChoiceAnswersPleaseWait)
{
    openTeam();
    // Only after the team list has loaded: the request for the link is the one that must fail.
    pointAtClosedPort();
    ASSERT_TRUE(tap("招募成员"));
    share = waitForTop<MyTeamShareController>();
    ASSERT_NE(share, nullptr);
    letRepliesArrive();
    // Time for a toast about the failed request to leave, so that the choices below are judged by
    // their own.
    advance(3);
    for (const char* choice : {"QQ好友", "新浪微博"}) {
        choose(choice);
        EXPECT_TRUE(showsText("请稍后")) << choice;
        advance(3);
    }
    ASSERT_TRUE(tap(imageButton("guarantee_detail_share")));
    // Closing the sheet without choosing a platform gives the same answer as a choice.
    tapAt(CGPointMake(200, 200)); // the backdrop
    EXPECT_EQ(find<GuaranteeShareView>(), nullptr);
    EXPECT_TRUE(showsText("请稍后"));
    EXPECT_TRUE(SocialShareKit::sharedManager().posts().empty());
}

TEST_F(TeamScreenTest, EachShareTypePostsTheRegistrationLink)
{
    openShare();
    ASSERT_NE(share, nullptr);
    // The link must have arrived first; until then a choice only answers "请稍后" and nothing is
    // posted.
    ASSERT_TRUE(waitFor([&] { return share->dataDic().has_value(); }));
    EXPECT_EQ(lastParameters("/money/insertQRcode.do"), (nlohmann::json{{"userid", "2"}}));
    // The outcome of this wait is not used, since the expectation after settle reports a picture
    // that never came.
    waitFor([&] { return share->imagev()->image() != nullptr; });
    settle();
    EXPECT_NE(share->imagev()->image(), nullptr);
    snapshotIfAsked("team-share");

    const std::string link = "http://travonix.test/register?inviter=2";
    const std::string text = MyTeamShareController::kShareText;
    struct Case {
        const char* button;
        const char* scheme;
        const char* missing;
        const char* platform;
    };
    // `scheme` is what the screen goes by to tell whether the app is installed; both QQ choices
    // share one. Sina has none and posts without such a test.
    const Case cases[] = {
        {"QQ好友", "mqqapi", "您未安装QQ", "qq"},
        {"QQ空间", "mqqapi", "您未安装QQ", "qzone"},
        {"微信好友", "weixin", "您未安装微信", "wxsession"},
        {"朋友圈", "weixin", "您未安装微信", "wxtimeline"},
        {"新浪微博", nullptr, nullptr, "sina"},
    };
    auto& kit = SocialShareKit::sharedManager();
    auto& application = UIApplication::sharedApplication();
    for (const Case& c : cases) {
        for (bool installed : {false, true}) {
            // Sina therefore runs once and the other four twice, which makes nine rounds and five
            // posts.
            if (!c.scheme && !installed)
                continue;
            // Both schemes are set in every round, so nothing carries over from the round before.
            application.setURLSchemeAvailable("mqqapi", installed);
            application.setURLSchemeAvailable("weixin", installed);
            // Posts pile up over the rounds, so each round compares with its own starting count.
            const size_t posts = kit.posts().size();
            choose(c.button);
            if (!installed) {
                EXPECT_EQ(kit.posts().size(), posts) << c.button;
                EXPECT_TRUE(showsText(c.missing)) << c.button;
                advance(3);
                continue;
            }
            ASSERT_EQ(kit.posts().size(), posts + 1) << c.button;
            const auto& post = kit.posts().back();
            EXPECT_EQ(post.platforms, std::vector<std::string>{c.platform});
            EXPECT_EQ(post.image, UIImage::imageNamed("app_icon-3"));
            // Sina gets the link twice, at the end of the text and as a resource. The other
            // platforms get the bare text, with link and title in the settings.
            if (std::string(c.platform) == "sina") {
                EXPECT_EQ(post.text, text + link);
                ASSERT_TRUE(post.urlResource.has_value());
                EXPECT_EQ(post.urlResource->url, link);
            } else {
                EXPECT_EQ(post.text, text);
                ASSERT_TRUE(post.settings.has_value());
                EXPECT_EQ(post.settings->link, link);
                EXPECT_EQ(post.settings->title, MyTeamShareController::kShareTitle);
            }
            advance(3);
        }
    }
}

TEST_F(TeamScreenTest, EnteringTheRecruitingScreenAgainAsksForTheLinkAgain)
{
    openShare();
    // Lets the first request go out and be answered before the screen is left; the count of two
    // below includes it.
    letRepliesArrive();
    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(tap("招募成员"));
    waitForTop<MyTeamShareController>();
    EXPECT_TRUE(waitFor([&] { return requestsTo("/money/insertQRcode.do").size() == 2; }));
}

} // namespace
