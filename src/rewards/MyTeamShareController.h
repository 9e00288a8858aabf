#pragma once

#include "UIFont.h"
#include "catalogue/GuaranteeShareViewDelegate.h"
#include "ui/BaseViewController.h"

#include "rewards/GoldReplies.h"

#include <memory>
#include <optional>

class GuaranteeShareView;
class UIImageView;

// "招募成员": the QR picture that the server made of the user's registration link, and the share
// button that posts the link to QQ, QQ zone, WeChat, WeChat moments or Weibo.
class MyTeamShareController : public BaseViewController, public GuaranteeShareViewDelegate {
public:
    static std::shared_ptr<MyTeamShareController> create() { return std::make_shared<MyTeamShareController>(); }
    static constexpr const char* kShareTitle = "给你安利一个有毒的APP！";
    static constexpr const char* kShareText = "来不及了，一会跟你解释，快下载APP，跟我一起获保障，挣大钱！";

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override
    {
        return NavigationBarStyle::theme(UIFont::systemFontOfSize(19));
    }

    // GuaranteeShareViewDelegate
    void shareWithType(GuaranteeShareType type) override;

    // For tests
    const std::shared_ptr<UIImageView>& imagev() const { return m_imagev; }
    const std::optional<ShareLinks>& dataDic() const { return m_dataDic; }

private:
    void handleShareAction();
    const std::shared_ptr<GuaranteeShareView>& shareView() const { return m_shareView; }

    void setupNav();
    void requestAllData();
    void showLinks(const ShareLinks& links);

    std::shared_ptr<GuaranteeShareView> m_shareView;
    std::shared_ptr<UIImageView> m_imagev;
    std::optional<ShareLinks> m_dataDic;
};
