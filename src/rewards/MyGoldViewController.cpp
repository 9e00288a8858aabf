#include "rewards/MyGoldViewController.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "rewards/MyTeamAndGoldCore.h"
#include "ui/DesignSpace.h"
#include "ui/OverlayWindow.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

std::shared_ptr<UILabel> goldLabel(CGRect frame, double size, const std::string& text = "0")
{
    return ViewFactory::label(frame, ViewFactory::bodyLabel(UIColor::whiteColor(), size, NSTextAlignment::Center),
                              text);
}

// A figure as written; a missing one leaves the label as it is.
void showFigure(UILabel& label, const std::optional<std::string>& figure)
{
    if (figure)
        label.setText(*figure);
}

} // namespace

void MyGoldViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("金元宝");
    addBackButton();
    layoutAllSubviews();
    requestAllData();
}

void MyGoldViewController::viewWillAppear(bool animated)
{
    if (auto navigation = navigationController(); navigation && !m_barPicturesKept) {
        m_barBackgroundImage = navigation->navigationBar()->backgroundImageForBarMetrics();
        m_barShadowImage = navigation->navigationBar()->shadowImage();
        m_barPicturesKept = true;
    }
    BaseViewController::viewWillAppear(animated);
}

void MyGoldViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController(); navigation && m_barPicturesKept) {
        navigation->navigationBar()->setBackgroundImage(m_barBackgroundImage);
        navigation->navigationBar()->setShadowImage(m_barShadowImage);
        m_barPicturesKept = false;
    }
}

void MyGoldViewController::layoutAllSubviews()
{
    const double W = DesignSpace::screenWidth();
    auto background = UIImageView::create(CGRectMake(0, 0, W, y(265)));
    background->setImage(UIImage::imageNamed("usercenter_goldBg"));
    view()->addSubview(background);
    view()->addSubview(goldLabel(CGRectMake(0, y(112), W, y(15)), 14, "剩余金元宝"));
    m_remainingLab = goldLabel(CGRectMake(0, y(150), W, y(85)), 80);
    view()->addSubview(m_remainingLab);

    auto band = UIView::create(CGRectMake(0, y(265), W, y(75)));
    band->setBackgroundColor(Palette::themeBlue());
    view()->addSubview(band);
    band->addSubview(goldLabel(CGRectMake(0, y(16), W / 2, y(15)), 14, "冻结中金元宝"));
    m_freezeLab = goldLabel(CGRectMake(0, y(42), W / 2, y(21)), 20);
    band->addSubview(m_freezeLab);
    band->addSubview(goldLabel(CGRectMake(W / 2, y(16), W / 2, y(15)), 14, "已提出金元宝"));
    m_proposedLab = goldLabel(CGRectMake(W / 2, y(42), W / 2, y(21)), 20);
    band->addSubview(m_proposedLab);
    auto divider = UIView::create(CGRectMake(W / 2, y(12), 1, y(50)));
    divider->setBackgroundColor(UIColor::whiteColor());
    band->addSubview(divider);

    ButtonStyle withdraw = ViewFactory::textButton("提现", UIColor::whiteColor(), 15);
    withdraw.backgroundColor = Palette::themeBlue();
    withdraw.cornerRadius = 5;
    auto withdrawButton = ViewFactory::button(CGRectMake(x(20), y(415), x(335), x(50)), withdraw,
                                              weakAction(this, &MyGoldViewController::alertBtnClick));
    withdrawButton->setClipsToBounds(true);
    view()->addSubview(withdrawButton);
    view()->addSubview(ViewFactory::label(CGRectMake(x(20), y(470), x(335), x(11)),
                                          ViewFactory::bodyLabel(Palette::textSecondary(), 10),
                                          "*2000金元宝以上才可以提现"));
    ButtonStyle rules = ViewFactory::textButton("提现规则", Palette::priceRed(), 10);
    rules.backgroundColor = UIColor::clearColor();
    view()->addSubview(ViewFactory::button(CGRectMake(W - x(80), y(470), x(80), x(20)), rules,
                                           weakAction(this, &MyGoldViewController::showRuleView)));
}

void MyGoldViewController::requestAllData()
{
    const auto profile = AccountManager::signedInUser();
    showLoading();
    MyTeamAndGoldCore::getMyGoldDataWithUserId(
        profile ? profile->userId.value_or("") : "",
        MyTeamAndGoldCore::goldTypeForRole(profile ? profile->role : std::nullopt),
        weakAction(this, &MyGoldViewController::goldAnswered));
}

// The server's "no data" leaves the figures as they are, without a toast.
void MyGoldViewController::goldAnswered(const Expected<GoldFigures>& gold)
{
    hideLoading();
    if (!gold) {
        if (!MyTeamAndGoldCore::isNoGold(gold.error()))
            promptFailure(gold.error());
        return;
    }
    showFigure(*m_remainingLab, gold->allmoney);
    showFigure(*m_freezeLab, gold->frezze);
    showFigure(*m_proposedLab, gold->sumpay);
}

void MyGoldViewController::alertBtnClick()
{
    promptMessage("该功能暂不支持，敬请期待...");
}

// The dimmed layer and the picture join the window, so they cover the bar too; the picture takes no
// touches, so a tap anywhere reaches the layer and closes both.
void MyGoldViewController::showRuleView()
{
    auto window = overlayWindow();
    if (!window)
        return;
    m_ruleView = UIView::create(UIScreen::mainScreen().bounds());
    m_ruleView->setBackgroundColor(Palette::textMain());
    m_ruleView->setAlpha(0.7);
    m_ruleView->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &MyGoldViewController::hiddenRuleView)));
    m_ruleimageV = UIImageView::create(CGRectMake(x(12), y(75), DesignSpace::screenWidth() - x(24), x(548)));
    m_ruleimageV->setImage(UIImage::imageNamed("userCenter_ruleImg"));
    m_ruleimageV->setUserInteractionEnabled(false);
    window->addSubview(m_ruleView);
    window->addSubview(m_ruleimageV);
}

void MyGoldViewController::hiddenRuleView()
{
    if (m_ruleimageV)
        m_ruleimageV->removeFromSuperview();
    if (m_ruleView)
        m_ruleView->removeFromSuperview();
    m_ruleimageV.reset();
    m_ruleView.reset();
}
