// A server sends hostile PDF files as a person's electronic policy: one picture that declares 30000
// x 30000 pixels, and ten million drawing operations. The person opens the policy by taps from
// the order list; the viewer ends in bounded time showing the policy or a plain failure, the
// application's memory stays bounded, and the order list draws as before.
#include "ComposedAppTest.h"
#include "HostilePDFs.h"
#include "PeakMemory.h"

#include "CGContext.h"
#include "OrderStore.h"
#include "PDFDocument.h"
#include "UIButton.h"
#include "UIWebView.h"
#include "WebImageManager.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "orders/InsuranceOrderTableViewCell.h"
#include "orders/MyOrderViewController.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

struct HostilePolicy {
    const char* name;
    std::string (*make)();
};

bool samePixels(const UIImage& a, const UIImage& b)
{
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return false;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (a.pixelAt(x, y) != b.pixelAt(x, y))
                return false;
    return true;
}

class HostilePolicyTest : public ComposedAppTest, public ::testing::WithParamInterface<HostilePolicy> {
protected:
    void SetUp() override
    {
        ComposedAppTest::SetUp();
        const std::string document = GetParam().make();
        documents = std::make_unique<StubServer>([document](const httplib::Request&, httplib::Response& response) {
            response.set_content(document, "application/pdf");
        });
        // Every paid order of the traveller names the hostile file as its policy.
        sandbox->withState([&](SandboxState& state) {
            std::vector<std::string> paid;
            for (const auto& order : state.store<OrderStore>().all())
                if (order.value("userId", "") == "1" && order.value("state", "") == "2")
                    paid.push_back(order.value("policyNo", ""));
            for (const auto& number : paid) {
                auto* order = state.store<OrderStore>().find(number);
                (*order)["epolicyurl"] = documents->url("/policy/" + number + ".pdf");
                for (auto& person : (*order)["users"])
                    person["epolicyurl"] = (*order)["epolicyurl"];
            }
        });
    }
    // A 查看保单 button a person sees whole below the top bars (a card of an order without a
    // policy holds its buttons hidden), once the list's pictures came.
    std::shared_ptr<UIButton> shownViewPolicyButton()
    {
        if (!waitFor([&] {
                settle();
                return !WebImageManager::sharedManager().isRunning();
            }))
            return nullptr;
        for (const auto& card : onScreen<InsuranceOrderTableViewCell>())
            if (auto button = reachableButton(card, "查看保单", Metrics::kTopBarsHeight))
                return button;
        return nullptr;
    }
    // How `view` draws once its drawing stopped changing (the pictures of cards just scrolled in).
    std::shared_ptr<UIImage> settledDrawing(UIView& view)
    {
        auto drawing = drawingOf(view);
        waitFor([&] {
            advance(0.5);
            auto next = drawingOf(view);
            const bool same = samePixels(*next, *drawing);
            drawing = next;
            return same;
        });
        return drawing;
    }
    // The person pushes the list up until one shows.
    std::shared_ptr<UIButton> viewPolicyButton()
    {
        const double middle = window->bounds().size.width / 2;
        for (int i = 0; i < 10; ++i) {
            if (auto button = shownViewPolicyButton())
                return button;
            drag({middle, 450}, {middle, 250}, 0.5);
            advance(2.5);
        }
        return nullptr;
    }

    std::unique_ptr<StubServer> documents;
};

TEST_P(HostilePolicyTest, TheViewerEndsInBoundedTimeAndMemoryAndTheListDrawsAsBefore)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    ASSERT_TRUE(tapOrderKind("保险订单"));
    advance(2.5);
    ASSERT_TRUE(tap("已支付"));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return isA<MyOrderViewController>(top()) && label("查看保单") != nullptr;
    }));
    const auto button = viewPolicyButton();
    ASSERT_TRUE(button);
    auto list = top();
    const auto listBefore = settledDrawing(*list->view());

    const long residentBefore = PeakMemory::currentMiB();
    PeakMemory::reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tap(button));
    advance(1);
    auto viewer = std::dynamic_pointer_cast<GuaranteeWebViewController>(top());
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return viewer->webView()->pdfDocument() && !viewer->webView()->isLoading();
    }));
    // What a person sees: the policy's page drawn, or the plain failure in its place.
    drawingOf(*window);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(20)) << "the viewer ends";
    EXPECT_LT(PeakMemory::peakMiB() - residentBefore, 200) << "the application's memory stays bounded";
    EXPECT_EQ(viewer->webView()->pdfDocument()->pageCount(), 1);

    // Back on the order list, it draws as it did.
    ASSERT_TRUE(tapAt(CGPointMake(20, Metrics::kTopBarsHeight - 22)));
    advance(1);
    ASSERT_EQ(top(), list);
    advance(2.5);
    EXPECT_TRUE(samePixels(*settledDrawing(*list->view()), *listBefore));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePolicyTest,
    ::testing::Values(HostilePolicy{"OneHugePicture", [] { return HostilePDFs::hugePicture(); }},
                      HostilePolicy{"TenMillionOperations", [] { return HostilePDFs::manyOperations(); }}),
    [](const ::testing::TestParamInfo<HostilePolicy>& info) { return std::string(info.param.name); });

} // namespace
