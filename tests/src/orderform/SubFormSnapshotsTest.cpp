// Renders the order form's sub-forms at 375 x 667 and 320 x 568 into $TRAVONIX_SNAPSHOT_DIR
// (skipped when unset), so that a person can look at them.
#include "SubFormScreenTest.h"

#include "UINavigationBar.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "orderform/GuaranteeAddInsureViewController.h"
#include "orderform/GuaranteeAddInsuredViewController.h"
#include "orderform/GuaranteeInsuredViewController.h"
#include "orderform/HousingInformationViewController.h"
#include "ui/Palette.h"

#include <cstdlib>

namespace {

class SubFormSnapshotsTest : public SubFormScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        SubFormScreenTest::SetUp();
        const char* dir = std::getenv("TRAVONIX_SNAPSHOT_DIR");
        if (!dir)
            GTEST_SKIP() << "set TRAVONIX_SNAPSHOT_DIR to write the pictures";
        folder = dir;
        useScreenSize(GetParam());
        root = BaseViewController::create();
        navigation = UINavigationController::initWithRootViewController(root);
        navigation->navigationBar()->setBarTintColor(Palette::themeBlue());
        show(navigation);
        signIn("1", "1");
    }
    void write(const std::string& name)
    {
        drain();
        advance(1);
        const CGSize size = GetParam();
        const std::string path = folder + "/" + name + "-" + std::to_string(static_cast<int>(size.width)) + "x" +
                                 std::to_string(static_cast<int>(size.height)) + ".png";
        EXPECT_TRUE(snapshot(path)) << path;
    }
    std::string folder;
};

TEST_P(SubFormSnapshotsTest, EveryScreen)
{
    auto chooser = GuaranteeInsuredViewController::create({.canEdit = true});
    push(chooser);
    ASSERT_TRUE(waitFor([&] { return chooser->dataArray().size() == 3; }));
    ASSERT_TRUE(tap("全选"));
    write("insured-chooser");

    auto holder = GuaranteeAddInsureViewController::create({.holder = PolicyHolder{.name = "张伟",
                                                                                   .docType = "01",
                                                                                   .docNo = "110101199003071233",
                                                                                   .birth = "1990-03-07",
                                                                                   .telephone = "13800138000",
                                                                                   .email = "zhangwei@example.com"},
                                                            .canEdit = true});
    push(holder);
    write("holder-form");

    auto insured = GuaranteeAddInsuredViewController::create({.isShowPassport = true});
    push(insured);
    write("insured-form");

    NSUserDefaults::standardUserDefaults().removeObjectForKey(PersonFormViewController::kScanHintKey);
    auto hinted = GuaranteeAddInsuredViewController::create({});
    push(hinted);
    write("scan-hint");
    hinted->hiddenImage();

    auto housing = HousingInformationViewController::create({.isEdting = true});
    push(housing);
    write("property-location");
    ASSERT_TRUE(tapOver(label("财产所在地:")));
    write("property-picker");
    housing->picker()->cancelPickerBackView();

    auto notice = GuaranteeWebViewController::create({.titleStr = "客户告知书", .isDic = true});
    push(notice);
    write("customer-notice");

    auto service = GuaranteeWebViewController::create({.isService = true});
    push(service);
    write("service-note");

    auto policy = GuaranteeWebViewController::create({.htmlStr = policyAddresses().at(0), .isShare = true});
    push(policy);
    waitFor([&] { return policy->pdfPath().has_value(); });
    write("electronic-policy");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SubFormSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace
