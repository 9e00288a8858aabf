#include "../net/UnreadableResultCodes.h"
#include "CatalogueScreenTest.h"
#include "DamagedReplies.h"
#include "DamagingProxy.h"
#include "NSURLSession.h"

#include "Reachability.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UITableView.h"
#include "catalogue/AdvertisementView.h"
#include "catalogue/BannerDetailViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeRecommendHeaderView.h"
#include "catalogue/GuaranteeShareView.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "catalogue/InsuranceImageView.h"
#include "catalogue/RecommendInsuranceView.h"
#include "ui/QORCustomButton.h"

#include <set>

namespace {

class GuaranteeTabTest : public CatalogueScreenTest {
protected:
    void SetUp() override
    {
        CatalogueScreenTest::SetUp();
        Reachability::sharedManager().setStatus(Reachability::Status::ReachableViaWiFi);
        tab = GuaranteeTableViewController::create();
        navigation = UINavigationController::initWithRootViewController(tab);
        show(navigation);
        loaded();
    }
    void TearDown() override
    {
        Reachability::sharedManager().setStatus(Reachability::Status::ReachableViaWiFi);
        CatalogueScreenTest::TearDown();
    }

    // Waits for the first products, banners and themes.
    void loaded()
    {
        ASSERT_TRUE(waitFor([&] {
            auto banner = find<AdvertisementView>();
            return !tab->recommendDataSource().empty() && !tab->specialThemeArray().empty() && banner &&
                   !banner->imageArray().empty();
        }));
        settle();
    }
    // The tab's list (the first table on screen; the choice lists come above it).
    std::shared_ptr<UITableView> list() const { return find<UITableView>(); }
    // The two choice buttons of the "热门推荐" header, as they stand: the sort, then the category.
    std::shared_ptr<QORCustomButton> choiceButton(bool sort) const
    {
        const auto header = find<GuaranteeRecommendHeaderView>();
        const auto buttons =
            onScreen<QORCustomButton>([&](QORCustomButton& b) { return header && b.isDescendantOfView(header.get()); });
        return buttons.size() == 2 ? buttons[sort ? 0 : 1] : nullptr;
    }
    // The banner's page as its dots show it.
    long bannerPage() const
    {
        auto dots = find<UIPageControl>();
        return dots ? dots->currentPage() : -1;
    }
    nlohmann::json lastProductRequest() const { return requestsTo("/guaranteeProduct/getProductList").back(); }
    size_t productRequests() const { return requestsTo("/guaranteeProduct/getProductList").size(); }

    // Taps the row under the products, which shows `text`.
    void tapMore(const std::string& text = "查看更多")
    {
        list()->scrollToRowAtIndexPath(NSIndexPath(1, 0), UITableViewScrollPosition::Middle, false);
        settle();
        ASSERT_TRUE(tapOver(label(text)));
    }

    void choose(bool sort, const std::string& option)
    {
        list()->setContentOffset(CGPointMake(0, 0));
        settle();
        ASSERT_NE(choiceButton(sort), nullptr);
        ASSERT_TRUE(tap(choiceButton(sort)));
        ASSERT_TRUE(tapOver(label(option)));
    }

    std::shared_ptr<GuaranteeTableViewController> tab;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(GuaranteeTabTest, FirstLoadShowsProductsThemesAndBannersFromTheSandbox)
{
    snapshotIfAsked("guarantee-tab");
    const auto first = lastProductRequest();
    EXPECT_EQ(first["type"], "0");
    EXPECT_EQ(first["orderBy"], "3");
    EXPECT_EQ(first["pageIndex"], "1");
    EXPECT_EQ(requestsTo("/picture/getCircleImage").back()["pictureType"], "4");
    // A guest sees individual products only.
    for (const auto& product : tab->recommendDataSource())
        EXPECT_EQ(product.producttypename, "个险");
    EXPECT_EQ(list()->numberOfRowsInSection(0), static_cast<long>((tab->recommendDataSource().size() + 1) / 2));
    EXPECT_TRUE(showsText("热门推荐"));
    EXPECT_TRUE(showsText("综合排序"));
    EXPECT_TRUE(showsText("分类"));
    ASSERT_NE(find<UIPageControl>(), nullptr);
    EXPECT_EQ(find<UIPageControl>()->numberOfPages(), 3);
}

TEST_F(GuaranteeTabTest, SeeMoreAsksForTheNextPageUntilTheServerHasNoMoreAndAPullDownResetsIt)
{
    const size_t before = tab->recommendDataSource().size();
    tapMore();
    ASSERT_TRUE(waitFor([&] { return tab->recommendDataSource().size() > before; }));
    EXPECT_EQ(lastProductRequest()["pageIndex"], "2");

    // A guest's products fill three pages; the fourth holds group products alone, which a guest
    // does not see: it ends nothing, and the server then says it has no more.
    const size_t products = tab->recommendDataSource().size();
    tapMore();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return tab->recommendDataSource().size() > products;
    }));
    EXPECT_EQ(lastProductRequest()["pageIndex"], "3");
    const size_t asked = productRequests();
    tapMore();
    ASSERT_TRUE(waitFor([&] { return productRequests() > asked; }));
    letRepliesArrive();
    EXPECT_EQ(lastProductRequest()["pageIndex"], "4");
    const auto shown = tab->recommendDataSource().size();
    tapMore("查看更多");
    ASSERT_TRUE(waitFor([&] { return productRequests() > asked + 1; }));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return toastText() == "没有更多产品了";
    }));
    EXPECT_EQ(lastProductRequest()["pageIndex"], "5");
    EXPECT_EQ(tab->recommendDataSource().size(), shown);
    letRepliesArrive();
    advance(2.5);

    // A pull-down asks page 1 again (the requests so far reached page 5), and the row offers the next
    // page once more.
    pullDown(list());
    ASSERT_TRUE(waitForRequests("/guaranteeProduct/getProductList", asked + 3));
    letRepliesArrive();
    EXPECT_EQ(lastProductRequest()["pageIndex"], "1");
    tapMore();
    ASSERT_TRUE(waitForRequests("/guaranteeProduct/getProductList", asked + 4));
    EXPECT_EQ(lastProductRequest()["pageIndex"], "2");
}

TEST_F(GuaranteeTabTest, SortAndCategoryChoicesSendTheirCodesAndAChoiceAgainResets)
{
    struct Step {
        bool sort;
        const char* option;
        const char* type;
        const char* orderBy;
        const char* title;
    };
    const Step steps[] = {
        {true, "价格从低到高", "0", "2", "价格从低到高"},
        {true, "价格从低到高", "0", "3", "综合排序"},
        {false, "团险", "1", "3", "团险"},
        {false, "个险", "2", "3", "个险"},
        {false, "个险", "0", "3", "分类"},
    };
    for (const auto& step : steps) {
        const size_t before = productRequests();
        choose(step.sort, step.option);
        ASSERT_TRUE(waitForRequests("/guaranteeProduct/getProductList", before + 1)) << step.option;
        const auto sent = lastProductRequest();
        EXPECT_EQ(sent["type"], step.type) << step.option;
        EXPECT_EQ(sent["orderBy"], step.orderBy) << step.option;
        EXPECT_EQ(sent["pageIndex"], "1");
        ASSERT_NE(choiceButton(step.sort), nullptr);
        EXPECT_TRUE(showsTextIn(choiceButton(step.sort), step.title)) << step.option;
        letRepliesArrive();
    }
}

TEST_F(GuaranteeTabTest, RoleFilterFollowsLoginAndLogout)
{
    auto hasGroupProducts = [&] {
        for (const auto& product : tab->recommendDataSource())
            if (product.producttypename == "团险")
                return true;
        return false;
    };
    // A guide sees group products (listed from page 3 on in the overall order).
    signIn("2", "2");
    size_t before = productRequests();
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginSuccessNotification);
    ASSERT_TRUE(waitForRequests("/guaranteeProduct/getProductList", before + 1));
    letRepliesArrive();
    EXPECT_EQ(lastProductRequest()["pageIndex"], "1");
    for (int page = 2; page <= 4; ++page) {
        tapMore();
        letRepliesArrive();
    }
    EXPECT_TRUE(hasGroupProducts());

    // After logout the list is page 1 again, individual products only, however far it had gone.
    AccountManager::saveLoginStatus(false);
    AccountManager::clearUserInfo();
    before = productRequests();
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginFailureNotification);
    ASSERT_TRUE(waitForRequests("/guaranteeProduct/getProductList", before + 1));
    letRepliesArrive();
    EXPECT_EQ(lastProductRequest()["pageIndex"], "1");
    EXPECT_FALSE(hasGroupProducts());
    EXPECT_LE(tab->recommendDataSource().size(), 10u);
    tapMore();
    letRepliesArrive();
    EXPECT_EQ(lastProductRequest()["pageIndex"], "2");
}

TEST_F(GuaranteeTabTest, ALateReplyForAnEarlierSortIsDropped)
{
    // Two choices in a row: only the second one's products may stay.
    choose(true, "价格从高到低");
    choose(true, "价格从低到高");
    letRepliesArrive();
    const auto& products = tab->recommendDataSource();
    ASSERT_GE(products.size(), 2u);
    ASSERT_TRUE(products.front().price && products.back().price);
    EXPECT_LE(products.front().price->amount(), products.back().price->amount());
    // And a see-more reply that arrives after a new choice is not appended.
    tapMore();
    choose(false, "个险");
    letRepliesArrive();
    EXPECT_LE(tab->recommendDataSource().size(), 10u);
}

TEST_F(GuaranteeTabTest, CarouselAdvancesEveryThreeSecondsAndATapOpensItsTarget)
{
    auto banner = find<AdvertisementView>();
    ASSERT_NE(banner, nullptr);
    const long start = bannerPage();
    for (long step = 1; step <= 4; ++step) {
        advance(AdvertisementView::kInterval);
        EXPECT_EQ(bannerPage(), (start + step) % 3);
    }
    while (bannerPage() != 0)
        advance(AdvertisementView::kInterval);

    // Page 0 is a web page: a tap on the picture shown.
    ASSERT_TRUE(tapOver(banner));
    settle();
    auto page = std::dynamic_pointer_cast<BannerDetailViewController>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->url().find("spring.html"), std::string::npos);
    navigation->popViewControllerAnimated(false);
    settle();

    // Page 1 is product 1.
    while (bannerPage() != 1)
        advance(AdvertisementView::kInterval);
    ASSERT_TRUE(tapOver(banner));
    settle();
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model()->ID, "1");
}

TEST_F(GuaranteeTabTest, ACardTapOpensTheProductDetail)
{
    // The left card of the first row.
    auto cards = findAll<UIView>([&](UIView& v) {
        const CGRect f = v.convertRectToView(v.bounds(), window.get());
        return std::string(v.typeName()) == "RecommendInsuranceView" && CGRectGetMidY(f) < 500 &&
               CGRectGetMidX(f) < 187;
    });
    ASSERT_FALSE(cards.empty());
    ASSERT_TRUE(tapOver(cards.front()));
    advance(1.0);
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model()->ID, tab->recommendDataSource().front().ID);
}

TEST_F(GuaranteeTabTest, NoNetworkViewCoversTheTabUntilAReplyArrives)
{
    Reachability::sharedManager().setStatus(Reachability::Status::NotReachable);
    settle();
    EXPECT_TRUE(showsText("请检查您的网络设置"));
    Reachability::sharedManager().setStatus(Reachability::Status::ReachableViaWiFi);
    ASSERT_TRUE(tap("立即刷新"));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !showsText("请检查您的网络设置");
    }));
}

} // namespace

namespace {

TEST_F(GuaranteeTabTest, ThemeCardOpensItsPageAndItsShareButtonOpensThePanel)
{
    list()->scrollToRowAtIndexPath(NSIndexPath(2, 0), UITableViewScrollPosition::Top, false);
    settle();
    const auto& theme = tab->specialThemeArray().front();
    ASSERT_TRUE(tapOver(label(theme.title)));
    advance(1.0);
    auto page = std::dynamic_pointer_cast<BannerDetailViewController>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isSepecial());
    EXPECT_EQ(page->url(), theme.url);
    navigation->popViewControllerAnimated(false);
    advance(1.0);

    list()->scrollToRowAtIndexPath(NSIndexPath(2, 0), UITableViewScrollPosition::Top, false);
    settle();
    auto share = find<UIButton>([&](UIButton& b) {
        const CGRect f = b.convertRectToView(b.bounds(), window.get());
        return b.currentImage() && b.currentImage()->name() == "Characteristics_share" && CGRectGetMidY(f) < 560;
    });
    ASSERT_TRUE(tapOver(share));
    EXPECT_EQ(navigation->topViewController(), tab);
    EXPECT_NE(find<GuaranteeShareView>(), nullptr);
}

} // namespace

namespace {

// A damaged page of products adds nothing; a damaged product detail that shows no product says so.
TEST_F(GuaranteeTabTest, DamagedProductPagesAndDetailsEndInAMessageOrNothing)
{
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    for (const auto& damage : DamagingProxy::all()) {
        SCOPED_TRACE(damage.name);
        // Pulled down first: a damaged page that came back empty has ended the list.
        const size_t asked = productRequests();
        ScrollViewRefresh::header(list())->beginRefreshing();
        ASSERT_TRUE(waitFor([&] { return productRequests() > asked; }));
        ASSERT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; }));
        letRepliesArrive();
        const size_t shown = tab->recommendDataSource().size();
        const int before = proxy.damaged();
        proxy.damage("/guaranteeProduct/getProductList", damage);
        tapMore();
        EXPECT_TRUE(waitFor([&] { return proxy.damaged() > before; }));
        EXPECT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; }));
        letRepliesArrive();
        const size_t now = tab->recommendDataSource().size();
        EXPECT_TRUE(now == shown || now == shown + 10) << "a page of products that is not a page";
        advance(2.5);
    }
    for (const auto& damage : DamagingProxy::all()) {
        SCOPED_TRACE(damage.name);
        const int before = proxy.damaged();
        proxy.damage("/guaranteeProduct/getProductDetial", damage);
        GuaranteeModel product;
        product.ID = "4";
        auto detail = GuaranteeDetailViewController::create({.model = product});
        navigation->pushViewController(detail, false);
        EXPECT_TRUE(waitFor([&] { return proxy.damaged() > before; }));
        // The damaged reply has left the proxy; on a busy machine it may not have reached the screen yet.
        EXPECT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; }));
        letRepliesArrive();
        EXPECT_TRUE(detail->insuranceModel() || !toastText().empty()) << "an empty detail without a word";
        navigation->popToRootViewControllerAnimated(false);
        advance(2.5);
    }
}

// One product's number too large for a double ("virtualsales": 1e309), another's price "NaN" and a
// third's sales of 1e308: the first and third show without their sales, the second is left out, the
// rest of the page stays,
// and no card shows "inf", "nan", an exponent or a price sign without its price.
TEST_F(GuaranteeTabTest, AnUnreadableNumberLeavesOutItsFieldOrItsProductNotThePage)
{
    std::vector<std::string> names;
    for (const auto& product : tab->recommendDataSource())
        names.push_back(product.productname.value_or(""));
    ASSERT_GE(names.size(), 3u);
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    proxy.damage("/guaranteeProduct/getProductList",
                 {"a huge number and a price NaN", [&names](httplib::Response& response) {
                      nlohmann::json envelope = nlohmann::json::parse(response.body, nullptr, false);
                      if (!envelope.contains("msg") || !envelope["msg"].is_array())
                          return;
                      for (auto& product : envelope["msg"]) {
                          if (product.value("productname", "") == names[0])
                              product["virtualsales"] = "HUGE";
                          if (product.value("productname", "") == names[1])
                              product["price"] = "NaN";
                          if (product.value("productname", "") == names[2])
                              product["virtualsales"] = 1e308;
                      }
                      std::string body = envelope.dump();
                      const auto at = body.find("\"HUGE\"");
                      if (at != std::string::npos)
                          body.replace(at, 6, "1e309");
                      response.headers.erase("Content-Type");
                      response.set_content(body, "application/json;charset=UTF-8");
                  }});
    const size_t asked = productRequests();
    ScrollViewRefresh::header(list())->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return proxy.damaged() == 1 && productRequests() > asked; }));
    ASSERT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; }));
    letRepliesArrive();
    list()->setContentOffset(CGPointMake(0, 0));
    settle();

    std::vector<std::string> shown;
    for (const auto& product : tab->recommendDataSource())
        shown.push_back(product.productname.value_or(""));
    std::vector<std::string> expected = names;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(shown, expected);
    ASSERT_GE(tab->recommendDataSource().size(), 2u);
    EXPECT_FALSE(tab->recommendDataSource()[0].virtualsales);
    EXPECT_FALSE(tab->recommendDataSource()[1].virtualsales);
    EXPECT_TRUE(showsText(names[0]));
    EXPECT_TRUE(toastText().empty());
    for (const char* never : {"inf", "nan", "e+", "¥起", "￥起"})
        EXPECT_FALSE(find<UILabel>([&](UILabel& label) { return label.text().find(never) != std::string::npos; }))
            << never;
}

// Whatever text the server put in it, a list reply without a readable result code is a damaged
// reply: on the theme list as on the product list.
TEST_F(GuaranteeTabTest, AListReplyWithoutAReadableResultCodeIsADamagedReply)
{
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    for (const std::string& path :
         {sandbox->pathForKey("specialthemeList"), std::string("/guaranteeProduct/getProductList")})
        for (const auto& damage : unreadableResultCodes()) {
            SCOPED_TRACE(path + ": " + damage.name);
            proxy.damage(path, damage);
            const int before = proxy.damaged();
            ScrollViewRefresh::header(list())->beginRefreshing();
            ASSERT_TRUE(waitFor([&] { return proxy.damaged() > before && !toastText().empty(); }));
            EXPECT_EQ(toastText(), DamagedReply::kDamagedText);
            EXPECT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; }));
            letRepliesArrive();
            advance(2.5);
        }
}

// A card tapped while the server answers with a reply that cannot be read: the detail says so, in
// the server's words when its envelope has some, and never as a server out of reach.
TEST_F(GuaranteeTabTest, ADamagedDetailReplyReadsAsDamagedNotAsUnreachable)
{
    for (const auto& damaged : DamagedReply::all()) {
        SCOPED_TRACE(damaged.name);
        RawHTTPStub stub([damaged](const std::string&) { return damaged.answer(); });
        pointAt(stub.port());
        list()->setContentOffset(CGPointMake(0, 0));
        settle();
        auto card = find<UIView>([&](UIView& v) {
            const CGRect f = v.convertRectToView(v.bounds(), window.get());
            return std::string(v.typeName()) == "RecommendInsuranceView" && CGRectGetMidY(f) < 500;
        });
        ASSERT_TRUE(tapOver(card));
        ASSERT_TRUE(waitFor([&] { return !toastText().empty(); }));
        EXPECT_EQ(toastText(), damaged.seen);
        navigation->popToRootViewControllerAnimated(false);
        advance(2.5);
    }
}

} // namespace

namespace {

class GuaranteeTabCardsTest : public CatalogueScreenTest {};

// Every product card of the whole list, pages asked by "查看更多", at both screen sizes: the
// picture, the name, the two lines of the specialty and the price each keep their own place inside
// the card (the long specialty of 航空意外险 stays above its price).
TEST_F(GuaranteeTabCardsTest, NoLineOfACardRunsIntoAnother)
{
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        SCOPED_TRACE(size.width);
        useScreenSize(size);
        auto tab = GuaranteeTableViewController::create();
        show(UINavigationController::initWithRootViewController(tab));
        ASSERT_TRUE(waitFor([&] { return !tab->recommendDataSource().empty() && !tab->specialThemeArray().empty(); }));
        letRepliesArrive();
        snapshotIfAsked("guarantee-tab");
        auto list = find<UITableView>();
        // Until a page adds no card (a guest's last products come on the third).
        for (int page = 0; page < 5 && !showsText("已经全部加载完毕"); ++page) {
            const size_t before = tab->recommendDataSource().size();
            const size_t asked = requestsTo("/guaranteeProduct/getProductList").size();
            list->scrollToRowAtIndexPath(NSIndexPath(1, 0), UITableViewScrollPosition::Middle, false);
            settle();
            ASSERT_TRUE(tapOver(label("查看更多")));
            ASSERT_TRUE(waitForRequests("/guaranteeProduct/getProductList", asked + 1));
            letRepliesArrive();
            if (tab->recommendDataSource().size() == before)
                break;
        }
        std::set<std::string> seen;
        const long rows = list->numberOfRowsInSection(0);
        ASSERT_GT(rows, 0);
        for (long row = 0; row < rows; ++row) {
            list->scrollToRowAtIndexPath(NSIndexPath(0, row), UITableViewScrollPosition::Middle, false);
            settle();
            for (const auto& card : findAll<RecommendInsuranceView>()) {
                const std::string name = card->nameLabel()->text();
                SCOPED_TRACE(name);
                seen.insert(name);
                const std::vector<std::shared_ptr<UIView>> parts = {card->imageView(), card->nameLabel(),
                                                                    card->detailLabel(), card->priceLabel()};
                for (size_t i = 0; i < parts.size(); ++i) {
                    EXPECT_TRUE(CGRectContainsRect(card->bounds(), parts[i]->frame())) << i;
                    for (size_t j = i + 1; j < parts.size(); ++j)
                        EXPECT_FALSE(CGRectIntersectsRect(parts[i]->frame(), parts[j]->frame()))
                            << i << " and " << j << ": " << card->detailLabel()->text();
                }
            }
        }
        EXPECT_TRUE(seen.count("航空意外险"));
        window->setRootViewController(nullptr);
    }
}

} // namespace
