// The order form's sub-forms at 375 x 667 and 320 x 568: each shows its title, its rows and the
// details it was given, and no text runs off the screen or is cut short. The pictures are written
// into $TRAVONIX_SNAPSHOT_DIR when it is set.
#include "SubFormScreenTest.h"

#include "UINavigationBar.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "orderform/GuaranteeAddInsureViewController.h"
#include "orderform/GuaranteeAddInsuredViewController.h"
#include "orderform/GuaranteeInsuredViewController.h"
#include "orderform/HousingInformationViewController.h"
#include "ui/Palette.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the same walk through the sub-forms once for each screen size given at the end, with a
// signed-in user so that the screens have data to show.
class SubFormSnapshotsTest : public SubFormScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        SubFormScreenTest::SetUp();
        // The base SetUp has already shown a stack at the former size. The size is changed first
        // and a new root and navigation are built after it, so that they are laid out for the size
        // under test.
        useScreenSize(GetParam());
        root = BaseViewController::create();
        navigation = UINavigationController::initWithRootViewController(root);
        navigation->navigationBar()->setBarTintColor(Palette::themeBlue());
        show(navigation);
        signIn("1", "1");
    }
    // Checks that the screen shows `texts` and that its texts fit, and writes its picture when asked.
    void write(const std::string& name, const std::vector<std::string>& texts)
    {
        // Replies come first and the clock moves after them, so that whatever they set in motion
        // has a second to finish before the texts are measured.
        letRepliesArrive();
        advance(1);
        // Runs before the folder is looked up, so the texts are checked even when no pictures are
        // wanted.
        EXPECT_TRUE(showsTextsThatFit(texts)) << name;
        const char* folder = std::getenv("TRAVONIX_SNAPSHOT_DIR");
        if (!folder)
            return;
        const CGSize size = GetParam();
        // Gives for example "holder-form-375x667.png". The casts keep decimals out of the name, as
        // the sizes are floating-point.
        const std::string path = std::string(folder) + "/" + name + "-" + std::to_string(static_cast<int>(size.width)) +
                                 "x" + std::to_string(static_cast<int>(size.height)) + ".png";
        EXPECT_TRUE(snapshot(path)) << path;
    }
};

// The screens are pushed one over another and never popped, so whatever a step opens on top has to
// be closed before the next push.
TEST_P(SubFormSnapshotsTest, EveryScreen)
{
    auto chooser = GuaranteeInsuredViewController::create({.canEdit = true});
    push(chooser);
    // The three insured persons come from the server; selecting all before they arrive would
    // select nothing.
    ASSERT_TRUE(waitFor([&] { return chooser->dataArray().size() == 3; }));
    ASSERT_TRUE(tap("全选"));
    write("insured-chooser",
          {"添加被保险人", "张伟", "110101199003071233", "张小雨", "王芳", "E87654321", "法定", "全选", "确定"});

    auto holder = GuaranteeAddInsureViewController::create({.holder = PolicyHolder{.name = "张伟",
                                                                                   .docType = "01",
                                                                                   .docNo = "110101199003071233",
                                                                                   .birth = "1990-03-07",
                                                                                   .telephone = "13800138000",
                                                                                   .email = "zhangwei@example.com"},
                                                            .canEdit = true});
    push(holder);
    write("holder-form", {"投保人信息", "投保人类型", "投保人名称", "证件类型", "证件号码", "出生日期", "联系电话",
                          "张伟", "110101199003071233", "13800138000", "确定"});

    auto insured = GuaranteeAddInsuredViewController::create({.isShowPassport = true});
    push(insured);
    write("insured-form",
          {"新增被保险人", "被保险人姓名", "证件类型", "证件号码", "出生日期", "护照号", "受益人", "确定"});

    // SetUp marks the scan hint as seen. The mark has to go before the next form is made, or the
    // hint would not appear.
    NSUserDefaults::standardUserDefaults().removeObjectForKey(PersonFormViewController::kScanHintKey);
    auto hinted = GuaranteeAddInsuredViewController::create({});
    push(hinted);
    write("scan-hint", {"新增被保险人", "被保险人姓名", "证件号码", "受益人"});
    // Takes the hint away before the next screen is pushed.
    hinted->hiddenImage();

    auto housing = HousingInformationViewController::create({.isEdting = true});
    push(housing);
    write("property-location", {"房屋信息", "财产所在地:", "请选择财产所在地", "详细地址:", "确定"});
    ASSERT_TRUE(tapOver(label("财产所在地:")));
    write("property-picker", {"财产所在地:", "取消", "完成", "北京市", "东城区"});
    // Closes the picker so that it does not lie over the screens that follow.
    housing->picker()->cancelPickerBackView();

    auto notice = GuaranteeWebViewController::create({.titleStr = "客户告知书", .isDic = true});
    push(notice);
    write("customer-notice", {"客户告知书"});

    auto service = GuaranteeWebViewController::create({.isService = true});
    push(service);
    write("service-note", {"增值服务"});

    // at(0) throws when the sandbox holds no electronic policy for user 1, so the test fails here
    // rather than going on without an address.
    auto policy = GuaranteeWebViewController::create({.htmlStr = policyAddresses().at(0), .isShare = true});
    push(policy);
    // The document is fetched after the push; the picture should show it loaded.
    waitFor([&] { return policy->pdfPath().has_value(); });
    write("electronic-policy", {"电子保单", "分享"});
}

// The narrow size is the harder one for long titles and document numbers, the tall one the common
// case.
INSTANTIATE_TEST_SUITE_P(Sizes, SubFormSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace
