#include "rewards/MyTeamShareController.h"

#include "UIBarButtonItem.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "WebImage.h"
#include "catalogue/GuaranteeShareView.h"
#include "catalogue/ShareRecipe.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "rewards/MyTeamAndGoldCore.h"
#include "ui/DesignSpace.h"
#include "ui/OverlayWindow.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include <algorithm>

using DesignSpace::x;
using DesignSpace::y;

void MyTeamShareController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupNav();
    requestAllData();
}

void MyTeamShareController::setupNav()
{
    setTitle("招募成员");
    navigationItem()->setRightBarButtonItem(barButtonItemWithImageName(
        "guarantee_detail_share", weakAction(this, &MyTeamShareController::handleShareAction)));
    addBackButton();
    m_imagev = UIImageView::create(CGRectMake(x(40), y(130), x(300), x(400)));
    view()->addSubview(m_imagev);
    // Added after the picture, so it lies over the picture's top edge. Its two lines keep their
    // middle where the design puts it, however tall the font draws them.
    const std::string hint = "分享二维码，招募你的团队，会有神奇的事情发生";
    const LabelStyle style{ViewFactory::font(14), Palette::textMain(), NSTextAlignment::Center, 2};
    const double height = std::max(y(35), NXText::sizeOfText(hint, *style.font, CGSizeMake(x(180), 1000)).height);
    view()->addSubview(
        ViewFactory::label(CGRectMake(x(100), y(117) + (y(35) - height) / 2, x(180), height), style, hint));
}

void MyTeamShareController::requestAllData()
{
    const auto profile = AccountManager::signedInUser();
    showLoading();
    MyTeamAndGoldCore::getShareUrlWithUserId(profile ? profile->userId.value_or("") : "",
                                             answer<ShareLinks>(weakAction(this, &MyTeamShareController::showLinks)));
}

void MyTeamShareController::showLinks(const ShareLinks& links)
{
    m_dataDic = links;
    if (links.imageUrl)
        WebImage::setImageWithURL(m_imagev, *links.imageUrl);
    hideLoading();
}

void MyTeamShareController::handleShareAction()
{
    m_shareView = GuaranteeShareView::initWithFrame(UIScreen::mainScreen().bounds());
    m_shareView->setDelegate(weakSelf(this));
    if (auto window = overlayWindow())
        window->addSubview(m_shareView);
}

void MyTeamShareController::shareWithType(GuaranteeShareType type)
{
    if (m_shareView) {
        m_shareView->removeFromSuperview();
        m_shareView.reset();
    }
    if (!m_dataDic) {
        promptMessage("请稍后");
        return;
    }
    ShareRecipe::Content content;
    content.link = m_dataDic->regUrl.value_or("");
    content.title = kShareTitle;
    content.text = type == GuaranteeShareType::Sina ? kShareText + content.link : kShareText;
    content.sinaResourceType = SocialShareKit::URLResourceType::Default;
    ShareRecipe::shareFrom(type, content, *this);
}
