#include "rewards/MyBalanceViewController.h"

#include "UIFont.h"
#include "UILabel.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::y;

void MyBalanceViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("我的余额");
    view()->setBackgroundColor(Palette::separatorGrey());
    setupUI();
}

void MyBalanceViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
    m_balance->setText(storedBalance());
}

std::string MyBalanceViewController::storedBalance()
{
    const auto profile = AccountManager::signedInUser();
    if (!profile || NXText::isBlankString(profile->balance))
        return "0";
    return *profile->balance;
}

void MyBalanceViewController::setupUI()
{
    const double W = DesignSpace::screenWidth();
    m_mainView = UIView::create(CGRectMake(0, 0, W, y(135)));
    m_mainView->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(m_mainView);
    auto caption = ViewFactory::label(
        CGRectMake(10, 29, 100, 18),
        LabelStyle{UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)), Palette::textMain()}, "现金余额(元)");
    m_mainView->addSubview(caption);
    m_balance = ViewFactory::label(
        CGRectMake(10, CGRectGetMaxY(caption->frame()) + y(26), W, y(42)),
        LabelStyle{UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(50)), Palette::themeBlue()}, "0");
    m_mainView->addSubview(m_balance);
}
