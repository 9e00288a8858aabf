#pragma once

#include "SocialShareKit.h"
#include "catalogue/GuaranteeShareViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BaseViewController;
class UIViewController;
struct SpecialThemeModel;

// The one way every share screen posts the chosen share type through the social share kit: the
// installed check (QQ for QQ and Qzone, WeChat for its session and timeline), the platform's share settings, and
// the post with the application icon; a response code 200 is logged as "分享成功！" and shown to
// nobody.
namespace ShareRecipe {

struct Content {
    std::string link;
    std::string title;
    std::string text;
    // The Weibo post's URL resource kind (the other types carry none).
    SocialShareKit::URLResourceType sinaResourceType = SocialShareKit::URLResourceType::WebPage;
};

// The kit's platform name of a share type ("qq", "qzone", "wxsession", "wxtimeline", "sina"), or
// nothing for the dismissal.
std::optional<std::string> platformName(GuaranteeShareType type);

// What a special theme's share carries for a share type: its link, its title, and as text the
// title (WeChat moments), the description and link (Weibo) or the description (the others).
Content themeContent(GuaranteeShareType type, const SpecialThemeModel& theme);

// Posts, or shows `toast` with the reason when the application is missing; answers whether it
// posted. A post the kit reports done is only logged.
bool share(GuaranteeShareType type, const Content& content, const std::shared_ptr<UIViewController>& presenter,
           const std::function<void(const std::string&)>& toast);

// Posts from a screen: it presents the kit's panels and shows the reason as its own toast (while
// it is still there).
bool shareFrom(GuaranteeShareType type, const Content& content, BaseViewController& screen);

} // namespace ShareRecipe
