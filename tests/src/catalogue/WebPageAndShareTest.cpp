/*
 * Drives the banner web page screen and the share panel in a window, with pages served by a
 * sandbox. In WebPageTest, open() pushes the screen and waits for its page, run() evaluates script
 * in that page, and the tests read the navigation stack to see what the script caused. ShareTest
 * adds a special theme, whose share button opens the panel, and compares what reaches the shared
 * SocialShareKit. SharePanelTest puts the panel straight on a window and swaps in delegates that
 * record its reports. SetUp has to come before open(), which needs both the sandbox and the
 * navigation controller.
 */
#include "../app/AppTestSupport.h"
#include "PageAnswers.h"
#include "ScriptAnswers.h"
#include "ViewRelations.h"

#include "JSContext.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIImage.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "catalogue/BannerDetailViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeShareView.h"

#include <set>
#include <string>

namespace {

// The application delegate as the share panel sees it: it only offers the test's window.
class WindowDelegate : public UIApplicationDelegate {
public:
    explicit WindowDelegate(std::shared_ptr<UIWindow> window) : m_window(std::move(window)) {}
    std::shared_ptr<UIWindow> window() const override { return m_window; }

private:
    std::shared_ptr<UIWindow> m_window;
};

class WebPageTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        AppScreenTest::SetUp();
        startSandbox();
        // A plain root sits under the screens, so the stack counts in the tests read as 1 for the
        // root alone, 2 with the web page, and 3 with a product above it.
        navigation = UINavigationController::initWithRootViewController(BaseViewController::create());
        show(navigation);
        // The delegate keeps the window pointer it is given here, so a window replaced later would
        // not reach it.
        UIApplication::sharedApplication().setDelegate(std::make_shared<WindowDelegate>(window));
    }

    // Pushes the screen for a page name, which may carry a query, and returns it once loaded. An
    // empty name leaves the url unset and skips the wait, as there is no load to wait for. With
    // special set, the input also carries a theme, whose three texts the share test expects back
    // in its posts.
    std::shared_ptr<BannerDetailViewController> open(const std::string& page, bool special = false)
    {
        BannerDetailViewController::Input input{.isSepecial = special};
        if (special) {
            SpecialThemeModel theme;
            theme.title = "海岛度假季";
            theme.detailDescription = "阳光沙滩，安心出游";
            theme.reserved1 = "https://share.travonix.example/theme/3";
            input.model = theme;
        }
        if (!page.empty())
            input.url = sandbox->baseURL() + "/travonixweb/activity/" + page;
        auto screen = BannerDetailViewController::create(std::move(input));
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, false);
        settle();
        if (!page.empty()) {
            // Not loading is also true of a view that has not begun, so the script context is
            // awaited as well. It is an EXPECT because a function returning a value cannot use
            // ASSERT; the screen is returned even after a timeout.
            EXPECT_TRUE(waitFor([&] { return !screen->webView()->isLoading() && screen->jsContext(); }));
            settle();
        }
        return screen;
    }

    // Evaluates the script and keeps its answer, then advances the clock so that a push or pop the
    // script asked for is done before the caller looks at the stack.
    std::string run(const std::shared_ptr<BannerDetailViewController>& screen, const std::string& script)
    {
        auto answer = ScriptAnswers::evaluate(screen->webView(), script);
        advance(1);
        return answer;
    }

    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(WebPageTest, PageScriptsOpenExactlyOneProductAndCloseThePage)
{
    auto screen = open("spring.html");
    EXPECT_EQ(screen->title(), "春季出游特惠");
    ASSERT_NE(screen->jsContext()->objectForKeyedSubscript("AndroidView"), nullptr);

    run(screen, "openProduct('1')");
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model()->ID, "1");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    navigation->popViewControllerAnimated(false);

    // A missing id and an undefined one must both open nothing. One count after the two calls is
    // enough, since a product pushed by either would leave more than 2 controllers.
    run(screen, "AndroidView.FromJs('product')");
    run(screen, "AndroidView.FromJs('product', undefined, 'x')");
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // The id is a number here and must arrive as the text "12".
    run(screen, "AndroidView.FromJs('product', 12, 'x')");
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<GuaranteeDetailViewController>(navigation->topViewController())->model()->ID,
              "12");
    navigation->popViewControllerAnimated(false);

    // The test gives up its own strong pointer and keeps a weak one, otherwise the screen could
    // not expire at the end.
    std::weak_ptr<BannerDetailViewController> gone = screen;
    screen.reset();
    // This strong pointer holds the screen while run() is still working on it, even though
    // goBack() takes it off the stack. Once it is reset, only a forgotten owner could keep the
    // screen alive.
    auto page = std::dynamic_pointer_cast<BannerDetailViewController>(navigation->topViewController());
    run(page, "goBack()");
    page.reset();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(gone.expired()) << "neither the page nor its bridge keeps the screen alive";
}

// A person taps down the spring page line by line: every product a link opens is the one its
// text names.
TEST_F(WebPageTest, TheSpringPageLinksNameTheProductsTheyOpen)
{
    auto screen = open("spring.html");
    const std::string text = screen->webView()->pageText();
    const CGRect page = ViewRelations::onScreen(*screen->webView());
    // Neighbouring taps hit the same link more than once, and the set folds those repeats into one
    // name.
    std::set<std::string> opened;
    // Taps fall at offsets 2, 5, 8 and so on up to 398 from the top of the page, at most 133 of
    // them, close enough together not to step over a line of text. The loop stops early if some
    // other screen stays on top.
    for (double y = page.origin.y + 2; y < page.origin.y + 400 && navigation->topViewController() == screen; y += 3) {
        ASSERT_TRUE(tapAt(CGPointMake(page.origin.x + 30, y)));
        // The page is asked what the tap reaches, runs its click handlers, then is asked for the
        // link; each answer comes on the run loop.
        ASSERT_TRUE(ScriptAnswers::tapHandled(screen->webView()));
        advance(1);
        auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(navigation->topViewController());
        if (!detail)
            continue;
        // The product screen appears before its insurance model has arrived, and the name is read
        // from that model.
        ASSERT_TRUE(waitFor([&] { return detail->insuranceModel().has_value(); }));
        opened.insert(detail->insuranceModel()->productname.value_or(""));
        navigation->popToViewController(screen, false);
        settle();
    }
    EXPECT_EQ(opened.size(), 2u);
    for (const auto& name : opened)
        EXPECT_NE(text.find(name + " · 立即投保"), std::string::npos) << name;
}

TEST_F(WebPageTest, PushTypeOneShowsThePageFullScreen)
{
    auto plain = open("family.html");
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // The page fills the screen from under the navigation bar down.
    const CGRect under = ViewRelations::onScreen(*navigation->navigationBar());
    // The expected height is what the bar leaves over: a bar ending at y 64 in a window 667 high
    // would give 603.
    EXPECT_EQ(ViewRelations::onScreen(*plain->webView()),
              CGRectMake(0, CGRectGetMaxY(under), window->bounds().size.width,
                         window->bounds().size.height - CGRectGetMaxY(under)));
    EXPECT_NE(plain->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(plain->navigationItem()->rightBarButtonItem(), nullptr) << "only special themes share";
    // The first page goes before the second opens, so that closing the second must bring the count
    // down to 1.
    navigation->popViewControllerAnimated(false);

    // pushType stands second in the query, so it has to be found behind another parameter.
    auto full = open("family.html?from=banner&pushType=1");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(ViewRelations::onScreen(*full->webView()), window->bounds()) << "the page fills the screen";
    EXPECT_FALSE(full->webView()->scrollView()->bounces());
    // A backdrop lies under the status bar, so its texts stay readable over the page.
    const CGRect statusBar = UIApplication::sharedApplication().statusBarFrame();
    // Without a height the status bar would be an empty rectangle, and the search below would
    // prove nothing about a backdrop.
    ASSERT_GT(statusBar.size.height, 0);
    EXPECT_NE(find<UIView>([&](UIView& v) {
                  return v.isDescendantOfView(full->view().get()) && ViewRelations::onScreen(v) == statusBar;
              }),
              nullptr);
    run(full, "closePage()");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(WebPageTest, AScreenWithoutAnAddressShowsAnEmptyWebView)
{
    auto screen = open("");
    EXPECT_EQ(screen->webView()->superview(), screen->view().get());
    EXPECT_EQ(screen->webView()->request().url, "about:blank");
    EXPECT_FALSE(screen->webView()->isLoading());
    EXPECT_EQ(screen->jsContext(), nullptr) << "no load, no bridge";
}

class ShareTest : public WebPageTest {
protected:
    // Opens the panel by the share button in the bar, which only a screen opened with a special
    // theme has. A failed ASSERT leaves just this helper, and the calling test carries on.
    void openPanel()
    {
        auto share = imageButton("guarantee_detail_share");
        ASSERT_NE(share, nullptr);
        tap(share);
        ASSERT_NE(find<GuaranteeShareView>(), nullptr);
    }
    std::shared_ptr<BannerDetailViewController> screen;
};

TEST_F(ShareTest, EachTypeChecksItsApplicationAndPostsThroughTheShareKit)
{
    screen = open("spring.html", true);
    struct Case {
        const char* button;
        const char* scheme;  // the application it needs, or nullptr
        const char* missing; // the toast without it
        const char* platform;
        const char* text;
    };
    // The text depends on the target: the timeline gets the theme's title, Sina gets the
    // description with the link joined on, and the other three get the description alone.
    const Case cases[] = {
        {"QQ好友", "mqqapi", "您未安装QQ", "qq", "阳光沙滩，安心出游"},
        {"QQ空间", "mqqapi", "您未安装QQ", "qzone", "阳光沙滩，安心出游"},
        {"微信好友", "weixin", "您未安装微信", "wxsession", "阳光沙滩，安心出游"},
        {"朋友圈", "weixin", "您未安装微信", "wxtimeline", "海岛度假季"},
        {"新浪微博", nullptr, nullptr, "sina", "阳光沙滩，安心出游https://share.travonix.example/theme/3"},
    };
    auto& kit = SocialShareKit::sharedManager();
    auto& application = UIApplication::sharedApplication();
    for (const Case& c : cases) {
        for (bool installed : {false, true}) {
            // Sina needs no application, so it runs once. The four others run without and with
            // theirs, which makes nine passes and five posts.
            if (!c.scheme && !installed)
                continue;
            application.setURLSchemeAvailable("mqqapi", installed);
            application.setURLSchemeAvailable("weixin", installed);
            // The kit is shared and its posts pile up over the passes, so each pass compares with
            // the count it started from: the second case begins with one post more than the first
            // did.
            const size_t posts = kit.posts().size();
            testing::internal::CaptureStderr();
            openPanel();
            tap(button(c.button));
            EXPECT_EQ(find<GuaranteeShareView>(), nullptr) << c.button;
            EXPECT_EQ(screen->shareView(), nullptr);
            if (!installed) {
                // The text is not needed here, but the capture must end before the next pass
                // starts another, as GoogleTest allows one at a time.
                testing::internal::GetCapturedStderr();
                EXPECT_EQ(kit.posts().size(), posts) << c.button;
                EXPECT_TRUE(showsText(c.missing)) << c.button;
                // Time moves on so that this toast is not still showing when the next pass expects
                // an empty toast text.
                advance(3);
                continue;
            }
            ASSERT_EQ(kit.posts().size(), posts + 1) << c.button;
            const auto& post = kit.posts().back();
            EXPECT_EQ(post.platforms, std::vector<std::string>{c.platform});
            EXPECT_EQ(post.text, c.text);
            EXPECT_EQ(post.image, UIImage::imageNamed("app_icon-3"));
            EXPECT_EQ(post.presentedController.lock(), screen);
            // Sina takes the link as a typed web page resource, while the others carry link and
            // title in their settings.
            if (std::string(c.platform) == "sina") {
                ASSERT_TRUE(post.urlResource.has_value());
                EXPECT_EQ(post.urlResource->url, "https://share.travonix.example/theme/3");
                EXPECT_EQ(post.urlResource->type, SocialShareKit::URLResourceType::WebPage);
            } else {
                EXPECT_FALSE(post.urlResource.has_value());
                ASSERT_TRUE(post.settings.has_value());
                EXPECT_EQ(post.settings->link, "https://share.travonix.example/theme/3");
                EXPECT_EQ(post.settings->title, "海岛度假季");
            }
            // The finished share is logged, and the person sees no message for it.
            settle();
            EXPECT_NE(testing::internal::GetCapturedStderr().find("分享成功！"), std::string::npos) << c.button;
            EXPECT_FALSE(showsText("分享成功！")) << c.button;
            EXPECT_EQ(toastText(), "") << c.button;
            advance(3);
        }
    }
}

TEST_F(ShareTest, ATapOutsideTheButtonsOnlyClosesThePanel)
{
    screen = open("spring.html", true);
    // With the application available, a tap that wrongly hit a WeChat button would add a post and
    // fail the last check, instead of ending in a toast.
    UIApplication::sharedApplication().setURLSchemeAvailable("weixin", true);
    openPanel();
    tapAt(CGPointMake(200, 200));
    EXPECT_EQ(find<GuaranteeShareView>(), nullptr);
    openPanel();
    // That is y 607 on a screen 667 high: inside the strip, yet on no button, and it must close
    // the panel as a tap above the strip does.
    tapAt(CGPointMake(90, 667 - 60)); // on the strip between two buttons
    EXPECT_EQ(find<GuaranteeShareView>(), nullptr);
    EXPECT_TRUE(SocialShareKit::sharedManager().posts().empty());
}

// A delegate that implements one of the two operations.
class TypeOnly : public GuaranteeShareViewDelegate {
public:
    void shareWithType(GuaranteeShareType type) override { types.push_back(type); }
    std::vector<GuaranteeShareType> types;
};
class TypeAndModel : public GuaranteeShareViewDelegate {
public:
    void shareWithTypeAndModel(GuaranteeShareType type, const std::optional<SpecialThemeModel>& model) override
    {
        types.push_back(type);
        // The model is copied as it stood at the call, so a later setModel on the panel does not
        // alter what was recorded.
        models.push_back(model);
    }
    std::vector<GuaranteeShareType> types;
    std::vector<std::optional<SpecialThemeModel>> models;
};

class SharePanelTest : public AppScreenTest {};

TEST_F(SharePanelTest, ButtonsStandInTheStripAndReportTheirTypeOnly)
{
    show(BaseViewController::create());
    auto panel = GuaranteeShareView::initWithFrame(window->bounds());
    window->addSubview(panel);
    auto typeOnly = std::make_shared<TypeOnly>();
    panel->setDelegate(typeOnly);
    settle();
    // The five choices as they stand, left to right, evenly spaced in one strip along the screen's bottom.
    const auto choices = onScreen<UIButton>([&](UIButton& b) { return b.isDescendantOfView(panel.get()); });
    // The checks below index into the list, so a wrong count has to end the test here.
    ASSERT_EQ(choices.size(), 5u);
    const UIView& strip = *choices.front()->superview();
    const CGRect stripShown = ViewRelations::onScreen(strip);
    EXPECT_EQ(CGRectGetMaxY(stripShown), CGRectGetMaxY(window->bounds()));
    EXPECT_EQ(stripShown.size.width, window->bounds().size.width);
    // The first pair sets the distance, and every later pair must match it exactly.
    const double step = choices[1]->frame().origin.x - choices[0]->frame().origin.x;
    for (size_t i = 0; i < 5; ++i) {
        const auto& b = choices[i];
        EXPECT_EQ(b->superview(), &strip) << i;
        EXPECT_TRUE(ViewRelations::isInside(*b, strip)) << i;
        EXPECT_EQ(b->frame().size.height, stripShown.size.height) << i;
        if (i > 0) {
            EXPECT_TRUE(ViewRelations::isLeftOf(*choices[i - 1], *b)) << i;
            EXPECT_EQ(b->frame().origin.x - choices[i - 1]->frame().origin.x, step) << i;
        }
    }
    // The delegate only records and leaves the panel in place, so one panel can take all five taps
    // and then the one outside, which is reported last as Dismiss.
    for (const auto& b : choices)
        tap(b);
    tapAt(CGPointMake(10, 10));
    using Type = GuaranteeShareType;
    EXPECT_EQ(typeOnly->types, (std::vector<Type>{Type::QQ, Type::Qzone, Type::WechatSession, Type::WechatTimeline,
                                                  Type::Sina, Type::Dismiss}));

    auto both = std::make_shared<TypeAndModel>();
    panel->setDelegate(both);
    // No model has been set yet, so this report must carry an empty one; the tap after setModel
    // must carry the theme.
    tap(button("朋友圈"));
    SpecialThemeModel theme;
    theme.title = "主题";
    panel->setModel(theme);
    tapAt(CGPointMake(10, 10));
    // The sizes must agree before models[0] and models[1] are read, since both lists grow
    // together.
    ASSERT_EQ(both->types, (std::vector<Type>{Type::WechatTimeline, Type::Dismiss}));
    EXPECT_FALSE(both->models[0].has_value());
    EXPECT_EQ(both->models[1]->title, "主题");
}

} // namespace
