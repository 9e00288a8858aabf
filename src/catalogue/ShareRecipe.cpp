/*
 * Turns a chosen share type and its content into one post for the social share kit. themeContent
 * prepares the content of a special theme, shareFrom ties the toast and the presenting controller
 * to a screen, and share does the checks and posts. The link travels by one of two ways: Weibo
 * gets it as a resource on the post, the other platforms through settings stored on the shared
 * kit.
 */
#include "catalogue/ShareRecipe.h"

#include "NSLog.h"
#include "QQKit.h"
#include "UIImage.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeShareViewDelegate.h"
#include "catalogue/SpecialThemeModel.h"
#include "catalogue/WechatShare.h"
#include "ui/BaseViewController.h"

namespace ShareRecipe {

std::optional<std::string> platformName(GuaranteeShareType type)
{
    switch (type) {
    case GuaranteeShareType::QQ:
        return "qq";
    case GuaranteeShareType::Qzone:
        return "qzone";
    case GuaranteeShareType::WechatSession:
        return "wxsession";
    case GuaranteeShareType::WechatTimeline:
        return "wxtimeline";
    case GuaranteeShareType::Sina:
        return "sina";
    case GuaranteeShareType::Dismiss:
        return std::nullopt;
    }
    // Reached only by a value outside the listed cases, which is then treated like the dismissal.
    return std::nullopt;
}

bool share(GuaranteeShareType type, const Content& content, const std::shared_ptr<UIViewController>& presenter,
           const std::function<void(const std::string&)>& toast)
{
    const auto platform = platformName(type);
    // A dismissal ends here, before any toast is shown or the kit is touched.
    if (!platform)
        return false;
    const bool needsQQ = type == GuaranteeShareType::QQ || type == GuaranteeShareType::Qzone;
    const bool needsWeChat = type == GuaranteeShareType::WechatSession || type == GuaranteeShareType::WechatTimeline;
    // `toast` is tested first because calling an empty std::function throws; without one the
    // missing application is reported by the false result alone.
    if (needsQQ && !QQKit::isQQInstalled()) {
        if (toast)
            toast("您未安装QQ");
        return false;
    }
    if (needsWeChat && !WechatShare::isInstalledWechat()) {
        if (toast)
            toast("您未安装微信");
        return false;
    }
    // The kit is one shared object, so a platform's link and title must be set on it before the
    // post is handed over below.
    auto& kit = SocialShareKit::sharedManager();
    SocialShareKit::Post post;
    post.platforms = {*platform};
    post.text = content.text;
    post.image = UIImage::imageNamed("app_icon-3");
    post.presentedController = presenter;
    // Without a link the Weibo post carries no link resource (rather than one to nowhere).
    if (type == GuaranteeShareType::Sina && !content.link.empty())
        post.urlResource = SocialShareKit::URLResource{content.sinaResourceType, content.link};
    else if (type != GuaranteeShareType::Sina)
        kit.setShareSettings(*platform, {content.link, content.title});
    // A finished share is only logged: the person sees no result message.
    kit.postSNSWithTypes(std::move(post), [](int responseCode) {
        if (responseCode == 200)
            NSLog("分享成功！");
    });
    // True means the post was handed to the kit, not that it succeeded; the outcome arrives only
    // in the callback.
    return true;
}

Content themeContent(GuaranteeShareType type, const SpecialThemeModel& theme)
{
    Content content;
    // A theme without a link gives an empty string, which share takes as no link for Weibo.
    content.link = theme.reserved1.value_or("");
    content.title = theme.title;
    content.sinaResourceType = SocialShareKit::URLResourceType::WebPage;
    // For Weibo the link ends up in the text as well as in the post's resource, so the text still
    // shows it.
    if (type == GuaranteeShareType::WechatTimeline)
        content.text = theme.title;
    else if (type == GuaranteeShareType::Sina)
        content.text = theme.detailDescription + content.link;
    else
        content.text = theme.detailDescription;
    return content;
}

bool shareFrom(GuaranteeShareType type, const Content& content, BaseViewController& screen)
{
    // The callback holds the screen weakly, so it does not keep the screen alive, and the message
    // is dropped once the screen is gone.
    return share(type, content, screen.sharedController(), [weak = weakSelf(&screen)](const std::string& text) {
        if (auto self = weak.lock())
            self->promptMessage(text);
    });
}

} // namespace ShareRecipe
