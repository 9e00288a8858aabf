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
    // The 查看保单 button of the first paid order card on screen.
    std::shared_ptr<UIButton> viewPolicyButton()
    {
        for (const auto& card : onScreen<InsuranceOrderTableViewCell>())
            if (auto button = findIn<UIButton>(card, [](UIButton& b) { return b.currentTitle() == "查看保单"; }))
                return button;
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
    std::shared_ptr<UIButton> button;
    ASSERT_TRUE(waitFor([&] {
        settle();
        button = isA<MyOrderViewController>(top()) ? viewPolicyButton() : nullptr;
        return button != nullptr;
    }));
    advance(2.5); // a toast takes the touches while it shows
    auto list = top();
    const auto listBefore = drawingOf(*list->view());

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
    EXPECT_TRUE(samePixels(*drawingOf(*list->view()), *listBefore));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePolicyTest,
    ::testing::Values(HostilePolicy{"OneHugePicture", [] { return HostilePDFs::hugePicture(); }},
                      HostilePolicy{"TenMillionOperations", [] { return HostilePDFs::manyOperations(); }}),
    [](const ::testing::TestParamInfo<HostilePolicy>& info) { return std::string(info.param.name); });

} // namespace
