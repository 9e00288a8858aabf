// "查看更多" on the Guarantee tab for a guest, whose list shows individual products only: a page
// whose products were all left out for the guest ends nothing; only a page the server sends empty
// ends the list.
#include "BehindDamagingProxy.h"
#include "ComposedAppTest.h"

#include "NSURLSession.h"
#include "UILabel.h"
#include "UITableView.h"
#include "catalogue/GuaranteeRecommendHeaderView.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "ui/QORCustomButton.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace {

using nlohmann::json;

// The value of `key` in a form body ("a=1&b=2"), empty when it has none.
std::string formValue(const std::string& body, const std::string& key)
{
    for (size_t at = 0; at < body.size();) {
        const size_t end = std::min(body.find('&', at), body.size());
        const std::string pair = body.substr(at, end - at);
        if (pair.rfind(key + "=", 0) == 0)
            return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return "";
}

class GuestProductPagesTest : public BehindDamagingProxy<ComposedAppTest> {
protected:
    std::shared_ptr<GuaranteeTableViewController> tab() const
    {
        return std::dynamic_pointer_cast<GuaranteeTableViewController>(stack()->viewControllers().front());
    }
    size_t pagesAsked() const { return requestsTo("/guaranteeProduct/getProductList").size(); }
    // Waits until the page asked last has been answered and shown.
    void answered(size_t asked)
    {
        ASSERT_TRUE(waitFor([&] {
            settle();
            return pagesAsked() > asked && NSURLSession::transfersInFlight() == 0;
        }));
        settle();
    }
    // The row under the products, brought into view, and its text.
    std::shared_ptr<UILabel> moreRow()
    {
        auto list = find<UITableView>();
        if (!list)
            return nullptr;
        list->scrollToRowAtIndexPath(NSIndexPath(1, 0), UITableViewScrollPosition::Middle, false);
        settle();
        auto row = label("查看更多");
        return row ? row : label("已经全部加载完毕");
    }
};

TEST_F(GuestProductPagesTest, APageOfGroupProductsAloneEndsNothingForAGuest)
{
    ASSERT_TRUE(firstBannerShown());
    // The tab's first page, of every product, is answered before the person picks a category: else
    // its request may reach the server after the category's.
    answered(0);
    // The group products' list: its two pages hold group products alone, as the server has them;
    // its third holds two individual products, and its fourth is empty.
    auto firstPage = std::make_shared<json>();
    auto mutex = std::make_shared<std::mutex>();
    proxy->damage("/guaranteeProduct/getProductList",
                  {"group products, then individual ones", nullptr,
                   [firstPage, mutex](const httplib::Request& request, httplib::Response& response) {
                       if (formValue(request.body, "type") != "1")
                           return;
                       const std::string page = formValue(request.body, "pageIndex");
                       std::lock_guard lock(*mutex);
                       if (page == "1")
                           *firstPage = json::parse(response.body, nullptr, false);
                       if ((page != "3" && page != "4") || !firstPage->is_object())
                           return;
                       json envelope = *firstPage;
                       json products = json::array();
                       if (page == "3")
                           for (const char* name : {"个人出游险甲", "个人出游险乙"}) {
                               json product = envelope["msg"][0];
                               product["productname"] = name;
                               product["producttypename"] = "个险";
                               products.push_back(product);
                           }
                       envelope["msg"] = products;
                       response.status = 200;
                       response.headers.erase("Content-Type");
                       response.set_content(envelope.dump(), "application/json;charset=UTF-8");
                   }});

    // 分类 → 团险: the guest sees none of the first page's group products.
    auto header = find<GuaranteeRecommendHeaderView>();
    ASSERT_TRUE(header);
    size_t asked = pagesAsked();
    ASSERT_TRUE(tap(header->categoryBtn()));
    ASSERT_TRUE(tapOver(label("团险")));
    answered(asked);
    EXPECT_EQ(lastParameters("/guaranteeProduct/getProductList")["type"], "1");
    EXPECT_TRUE(tab()->recommendDataSource().empty());

    // The second page holds group products alone too: the row still offers more.
    asked = pagesAsked();
    auto more = moreRow();
    ASSERT_TRUE(more);
    ASSERT_TRUE(tapOver(more));
    answered(asked);
    EXPECT_EQ(lastParameters("/guaranteeProduct/getProductList")["pageIndex"], "2");
    EXPECT_TRUE(tab()->recommendDataSource().empty());
    more = moreRow();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text(), "查看更多");

    // The third page's individual products show.
    asked = pagesAsked();
    ASSERT_TRUE(tapOver(more));
    answered(asked);
    EXPECT_EQ(lastParameters("/guaranteeProduct/getProductList")["pageIndex"], "3");
    find<UITableView>()->setContentOffset(CGPointMake(0, 0));
    settle();
    EXPECT_TRUE(showsText("个人出游险甲"));
    EXPECT_TRUE(showsText("个人出游险乙"));

    // The fourth, empty, ends the list.
    asked = pagesAsked();
    more = moreRow();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text(), "查看更多");
    ASSERT_TRUE(tapOver(more));
    answered(asked);
    EXPECT_EQ(lastParameters("/guaranteeProduct/getProductList")["pageIndex"], "4");
    more = moreRow();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text(), "已经全部加载完毕");
    EXPECT_EQ(tab()->recommendDataSource().size(), 2u);
}

} // namespace
