// Each shared view at 375 x 667 and 320 x 568 over a screen with a navigation bar: each shows its
// texts, the bricks of the masonry layout neither overlap nor leave the screen, and no text runs off
// the screen or is cut short. The pictures are written into $TRAVONIX_SNAPSHOT_DIR when it is set.
#include "ScreenTest.h"

#include "UICollectionView.h"
#include "UICollectionViewDataSource.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "catalogue/GuaranteeSiftView.h"
#include "ui/BaseViewController.h"
#include "ui/BirthPickerView.h"
#include "ui/ChangeBackSignView.h"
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
#include <vector>

namespace {

// Serves the masonry collection in all three roles: the number of bricks, the cell for each, and
// the height that the layout asks for. Its nine bricks have no text, so the picture shows the
// layout alone.
struct SnapshotBricks : UICollectionViewDataSource, UICollectionViewDelegate, WOVMasonryViewLayoutDelegate {
    long numberOfItemsInSection(UICollectionView*, long) override { return 9; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView* view,
                                                                 const NSIndexPath& path) override
    {
        auto cell = view->dequeueReusableCellWithReuseIdentifier("brick", path);
        // Red climbs by 20 a row from 50 to 210 at row 8, so each brick has its own colour and
        // stays below 255.
        cell->setBackgroundColor(UIColor::rgb(50 + 20 * static_cast<int>(path.row()), 169, 225));
        return cell;
    }
    CGFloat heightForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const NSIndexPath& path) override
    {
        // Heights cycle through 80, 117, 154 and 191, so the columns grow unevenly and a misplaced
        // brick would overlap another.
        return 80 + 37 * static_cast<double>(path.row() % 4);
    }
};

class SnapshotsTest : public ScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The size is set before any view is built, because the tests take their frames from the
        // main screen's bounds.
        useScreenSize(GetParam());
        screen = BaseViewController::create();
        screen->setTitle("保障");
        auto navigation = UINavigationController::initWithRootViewController(screen);
        navigation->navigationBar()->setBarTintColor(Palette::themeBlue());
        show(navigation);
        screen->addBackButton();
        settle();
    }
    // Checks that the screen shows `texts` and that its texts fit, and writes its picture when asked.
    void snap(const std::string& name, const std::vector<std::string>& texts)
    {
        settle();
        // The texts are checked on every run, with or without a folder for the pictures.
        EXPECT_TRUE(showsTextsThatFit(texts)) << name;
        const char* folder = std::getenv("TRAVONIX_SNAPSHOT_DIR");
        if (!folder)
            return;
        // The width keeps the two sizes apart, as in alert-bottom-375.png and
        // alert-bottom-320.png.
        const std::string path =
            std::string(folder) + "/" + name + "-" + std::to_string(static_cast<int>(GetParam().width)) + ".png";
        EXPECT_TRUE(snapshot(path)) << path;
    }
    // Calls `make`, which must both build the view and put it on the screen, then snaps it and
    // takes it down, so the next view's texts are not mixed with this one's. A null view is
    // snapped too, with nothing to remove afterwards.
    void withView(const std::string& name, const std::vector<std::string>& texts,
                  const std::function<std::shared_ptr<UIView>()>& make)
    {
        auto view = make();
        snap(name, texts);
        if (view)
            view->removeFromSuperview();
    }

    std::shared_ptr<BaseViewController> screen;
};

TEST_P(SnapshotsTest, BaseScreenPrompts)
{
    screen->showLoading();
    advance(0.3);
    screen->promptMessage("网络不给力，请稍后再试");
    snap("base-loader-toast", {"保障", "网络不给力，请稍后再试"});
    screen->hideLoading();
    // Gives the toast time to go, so the second picture holds only the text loader.
    advance(2.5);
    screen->showLoading("正在加载...");
    snap("base-text-loader", {"保障", "正在加载..."});
    screen->hideLoading();
    settle();
    screen->showChangeBackSignView();
    // Stops the test here when the view is absent, since the next line dereferences it.
    ASSERT_NE(find<ChangeBackSignView>(), nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*find<ChangeBackSignView>(), *window));
    snap("base-change-back", {"保障"});
}

TEST_P(SnapshotsTest, Alerts)
{
    RQAlertView::create()->showAlertViewWithContent("发现新版本，新增机票改签与退票进度查询，是否立即更新？",
                                                    "版本更新", "以后再说", "立即更新", false, nullptr);
    snap("alert-content",
         {"版本更新", "发现新版本，新增机票改签与退票进度查询，是否立即更新？", "以后再说", "立即更新"});
    // Each alert is closed before the next is made, so that find can only meet the one under test.
    // The alert was not kept in a variable, which is why it is looked up on the screen.
    find<RQAlertView>()->hiddenAlertView();
    RQAlertView::create()->showAlertHealthtoldClickBtn(nullptr);
    tap(find<RQAlertView>()->viewWithTag(121));
    snap("alert-health", {"1.被保险人现在是否有失聪、肢体缺损？", "有过/现在有", "健康"});
    find<RQAlertView>()->hiddenAlertView();
    RQAlertView::create()->showBottomAlertViewWithTitles({"拍照", "从相册选择"}, nullptr);
    // The caller passes two titles; the third text, the cancel row, comes from the alert itself.
    snap("alert-bottom", {"拍照", "从相册选择", "取消"});
    find<RQAlertView>()->hiddenAlertView();
}

TEST_P(SnapshotsTest, SheetsAndPickers)
{
    const CGRect screenBounds = UIScreen::mainScreen().bounds();
    withView("sheet-common", {"身份证", "护照", "港澳通行证", "军官证"}, [&] {
        auto sheet = CommonSheetView::create(screenBounds, {"身份证", "护照", "港澳通行证", "军官证"}, "护照");
        window->addSubview(sheet);
        return sheet;
    });
    withView("sheet-popup", {"男", "女"}, [&] {
        return PersonInfoShadeView::showShadeViewWithTitleArray({"男", "女"}, [](long) {});
    });
    withView("picker-date", {"1990年", "5月", "17日", "取消", "完成"}, [&] {
        auto picker = BirthPickerView::create(screenBounds);
        // The date goes in as one string and is expected back as three texts, with the month's
        // leading zero dropped: "05" shows as "5月".
        picker->setCurrentDate("1990-05-17");
        window->addSubview(picker);
        advance(0.5);
        return picker;
    });
    // No region is set, so the expected texts are the ones the picker opens with.
    withView("picker-region", {"北京市", "东城区", "取消", "完成"}, [&] {
        auto picker = CityPickerView::create(screenBounds);
        window->addSubview(picker);
        return picker;
    });
}

TEST_P(SnapshotsTest, FormsAndLayouts)
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    withView("form-rows", {"证件类型", "身份证", "证件号码"}, [&] {
        auto box = UIView::create(screen->view()->bounds());
        box->setBackgroundColor(Palette::pickerGrey());
        auto pick = PickPassengersInfoView::create(CGRectMake(0, 10, W, DesignSpace::y(44)));
        pick->title()->setText("证件类型");
        pick->contentLabel()->setText("身份证");
        box->addSubview(pick);
        // The second row starts where the first ends. At 667 points, where the scale is 1, the
        // first covers 10 to 54 and the second 54 to 98, which leaves the field at 150 clear of
        // both.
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
    withView("scroll-titles", {"待支付", "已支付", "已退保"}, [&] {
        auto pages = ScrollViewWithTitle::create(screen->view()->bounds(), 40);
        auto page = UIView::create();
        page->setBackgroundColor(Palette::pickerGrey());
        // One page goes with each title; only the first is coloured, as it is the one in the
        // picture.
        pages->setTitles({"待支付", "已支付", "已退保"},
                         std::vector<std::shared_ptr<UIView>>{page, UIView::create(), UIView::create()});
        screen->view()->addSubview(pages);
        return pages;
    });
    // Declared outside the lambda so that it is still alive when withView settles and snaps the
    // collection after the lambda has returned.
    auto bricks = std::make_shared<SnapshotBricks>();
    withView("masonry", {}, [&] {
        auto collection = UICollectionView::create(screen->view()->bounds(), WOVMasonryViewLayout::create());
        collection->setBackgroundColor(UIColor::whiteColor());
        // The identifier must be the one that cellForItemAtIndexPath dequeues, and it has to be
        // registered before the collection asks for its first cell.
        collection->registerClassForCellWithReuseIdentifier(
            [](CGRect frame) { return std::make_shared<UICollectionViewCell>(frame); }, "brick");
        collection->setDataSource(bricks);
        collection->setDelegate(bricks);
        screen->view()->addSubview(collection);
        // The cells exist only after layout, so the screen settles before they are looked up.
        settle();
        // The bricks stand in columns across the screen, none over another.
        const auto shown = findAllIn<UICollectionViewCell>(collection);
        // With no cells, or a single one, the pair check below would pass without comparing
        // anything.
        EXPECT_GE(shown.size(), 4u);
        for (size_t i = 0; i < shown.size(); ++i) {
            // The height of 1e6 leaves the bottom open, because bricks may run on below the
            // screen; the left, right and top edges still hold.
            EXPECT_TRUE(ViewRelations::isInside(*shown[i], CGRectMake(0, 0, W, 1e6)));
            // Starting at i + 1 compares each pair once and never a brick with itself.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_TRUE(ViewRelations::doNotOverlap(*shown[i], *shown[j]));
        }
        return collection;
    });
    withView("sort-bar", {"销量优先", "价格"}, [&] {
        auto bar = GuaranteeSiftView::create(CGRectMake(0, 0, W, DesignSpace::y(64)));
        screen->view()->addSubview(bar);
        // Tapped before the snap, so the picture shows the bar after a choice and not as first
        // built.
        tap("价格");
        return bar;
    });
}

// Runs each test of the suite twice, once for each screen size.
INSTANTIATE_TEST_SUITE_P(Screens, SnapshotsTest, ::testing::Values(CGSize{375, 667}, CGSize{320, 568}));

} // namespace
