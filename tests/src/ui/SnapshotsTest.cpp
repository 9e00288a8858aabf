// Renders each shared view at 375 x 667 and 320 x 568 into $TRAVONIX_SNAPSHOT_DIR (skipped when
// unset), so that a person can look at them.
#include "ScreenTest.h"

#include "UICollectionView.h"
#include "UICollectionViewDataSource.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "catalogue/GuaranteeSiftView.h"
#include "ui/BaseViewController.h"
#include "ui/BirthPickerView.h"
#include "ui/CityPickerView.h"
#include "ui/CommonSheetView.h"
#include "ui/DesignSpace.h"
#include "ui/EditingPassengersInfoView.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"
#include "ui/PersonInfoShadeView.h"
#include "ui/PickPassengersInfoView.h"
#include "ui/RQAlertView.h"
#include "ui/ScrollViewWithTitle.h"
#include "ui/WOVMasonryViewLayout.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

struct SnapshotBricks : UICollectionViewDataSource, UICollectionViewDelegate, WOVMasonryViewLayoutDelegate {
    long numberOfItemsInSection(UICollectionView*, long) override { return 9; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView* view,
                                                                 const NSIndexPath& path) override
    {
        auto cell = view->dequeueReusableCellWithReuseIdentifier("brick", path);
        cell->setBackgroundColor(UIColor::rgb(50 + 20 * static_cast<int>(path.row()), 169, 225));
        return cell;
    }
    CGFloat heightForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const NSIndexPath& path) override
    {
        return 80 + 37 * static_cast<double>(path.row() % 4);
    }
};

class SnapshotsTest : public ScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        const char* dir = std::getenv("TRAVONIX_SNAPSHOT_DIR");
        if (!dir)
            GTEST_SKIP() << "set TRAVONIX_SNAPSHOT_DIR to write the pictures";
        folder = dir;
        useScreenSize(GetParam());
        screen = BaseViewController::create();
        screen->setTitle("保障");
        auto navigation = UINavigationController::initWithRootViewController(screen);
        navigation->navigationBar()->setBarTintColor(Palette::themeBlue());
        show(navigation);
        screen->addBackButton();
        settle();
    }
    void snap(const std::string& name)
    {
        settle();
        const std::string path =
            folder + "/" + name + "-" + std::to_string(static_cast<int>(GetParam().width)) + ".png";
        EXPECT_TRUE(snapshot(path)) << path;
    }
    void withView(const std::string& name, const std::function<std::shared_ptr<UIView>()>& make)
    {
        auto view = make();
        snap(name);
        if (view)
            view->removeFromSuperview();
    }

    std::string folder;
    std::shared_ptr<BaseViewController> screen;
};

TEST_P(SnapshotsTest, BaseScreenPrompts)
{
    screen->showLoading();
    advance(0.3);
    screen->promptMessage("网络不给力，请稍后再试");
    snap("base-loader-toast");
    screen->hideLoading();
    advance(2.5);
    screen->showLoading("正在加载...");
    snap("base-text-loader");
    screen->hideLoading();
    settle();
    screen->showChangeBackSignView();
    snap("base-change-back");
}

TEST_P(SnapshotsTest, Alerts)
{
    RQAlertView::create()->showAlertViewWithContent("发现新版本，新增机票改签与退票进度查询，是否立即更新？",
                                                    "版本更新", "以后再说", "立即更新", false, nullptr);
    snap("alert-content");
    find<RQAlertView>()->hiddenAlertView();
    RQAlertView::create()->showAlertHealthtoldClickBtn(nullptr);
    tap(find<RQAlertView>()->viewWithTag(121));
    snap("alert-health");
    find<RQAlertView>()->hiddenAlertView();
    RQAlertView::create()->showBottomAlertViewWithTitles({"拍照", "从相册选择"}, nullptr);
    snap("alert-bottom");
    find<RQAlertView>()->hiddenAlertView();
}

TEST_P(SnapshotsTest, SheetsAndPickers)
{
    const CGRect screenBounds = UIScreen::mainScreen().bounds();
    withView("sheet-common", [&] {
        auto sheet = CommonSheetView::create(screenBounds, {"身份证", "护照", "港澳通行证", "军官证"}, "护照");
        window->addSubview(sheet);
        return sheet;
    });
    withView("sheet-popup", [&] {
        return PersonInfoShadeView::showShadeViewWithTitleArray({"男", "女"}, [](long) {});
    });
    withView("picker-date", [&] {
        auto picker = BirthPickerView::create(screenBounds);
        picker->setCurrentDate("1990-05-17");
        window->addSubview(picker);
        advance(0.5);
        return picker;
    });
    withView("picker-region", [&] {
        auto picker = CityPickerView::create(screenBounds);
        window->addSubview(picker);
        return picker;
    });
}

TEST_P(SnapshotsTest, FormsAndLayouts)
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    withView("form-rows", [&] {
        auto box = UIView::create(screen->view()->bounds());
        box->setBackgroundColor(Palette::pickerGrey());
        auto pick = PickPassengersInfoView::create(CGRectMake(0, 10, W, DesignSpace::y(44)));
        pick->title()->setText("证件类型");
        pick->contentLabel()->setText("身份证");
        box->addSubview(pick);
        auto edit = EditingPassengersInfoView::create(CGRectMake(0, 10 + DesignSpace::y(44), W, DesignSpace::y(44)));
        edit->title()->setText("证件号码");
        edit->textField()->setPlaceholder("请输入证件号码");
        box->addSubview(edit);
        auto field = PYLTextField::create(CGRectMake(20, 150, W - 40, 40), 15, UIColor::blackColor(), "请输入手机号",
                                          UIColor::lightGrayColor(), "userCenter_rightIcon");
        field->setBackgroundColor(UIColor::whiteColor());
        box->addSubview(field);
        screen->view()->addSubview(box);
        return box;
    });
    withView("scroll-titles", [&] {
        auto pages = ScrollViewWithTitle::create(screen->view()->bounds(), 40);
        auto page = UIView::create();
        page->setBackgroundColor(Palette::pickerGrey());
        pages->setTitles({"待支付", "已支付", "已退保"},
                         std::vector<std::shared_ptr<UIView>>{page, UIView::create(), UIView::create()});
        screen->view()->addSubview(pages);
        return pages;
    });
    auto bricks = std::make_shared<SnapshotBricks>();
    withView("masonry", [&] {
        auto collection = UICollectionView::create(screen->view()->bounds(), WOVMasonryViewLayout::create());
        collection->setBackgroundColor(UIColor::whiteColor());
        collection->registerClassForCellWithReuseIdentifier(
            [](CGRect frame) { return std::make_shared<UICollectionViewCell>(frame); }, "brick");
        collection->setDataSource(bricks);
        collection->setDelegate(bricks);
        screen->view()->addSubview(collection);
        return collection;
    });
    withView("sort-bar", [&] {
        auto bar = GuaranteeSiftView::create(CGRectMake(0, 0, W, DesignSpace::y(64)));
        screen->view()->addSubview(bar);
        tap("价格");
        return bar;
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, SnapshotsTest, ::testing::Values(CGSize{375, 667}, CGSize{320, 568}));

} // namespace
