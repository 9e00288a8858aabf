#pragma once

#include "UIView.h"
#include "common/LatestRequest.h"
#include "net/Expected.h"
#include "usercenter/UserInfoCore.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class KestovaLabel;
class UIButton;
class UIGestureRecognizer;
class UIImageView;
class UILabel;
class UserCenterTableViewHeader;

class UserCenterTableViewHeaderDelegate {
public:
    virtual ~UserCenterTableViewHeaderDelegate() = default;
    virtual void loginButtonDidClick(UserCenterTableViewHeader* header, UIButton* button)
    {
        (void)header;
        (void)button;
    }
    virtual void userHeaderViewTapEvent(UserCenterTableViewHeader* header, UIView* view)
    {
        (void)header;
        (void)view;
    }
};

// The User centre's header. Signed out: a default avatar and "登录/注册". Signed in: the avatar,
// the nickname, the happiness index in outlined figures and up to six product bubbles that fly in
// when the User centre shows and out when it is left; the products and the index are asked for each
// time it is told the user is signed in, and only the answer to the latest ask shows: an earlier
// one that comes late, or an answer for a user no longer signed in, changes nothing.
class UserCenterTableViewHeader : public UIView {
public:
    static std::shared_ptr<UserCenterTableViewHeader> initWithFrame(CGRect frame);
    explicit UserCenterTableViewHeader(CGRect frame);

    void setHeaderDelegate(std::weak_ptr<UserCenterTableViewHeaderDelegate> delegate)
    {
        m_headerDelegate = std::move(delegate);
    }
    void setIsLogin(bool isLogin);
    void setStartAnimation(bool start);
    void HiddenBubble(bool shown);
    void layoutSubviews() override;

    // The product names and the happiness index as the header shows them.
    void showProducts(const std::vector<std::string>& names, const std::string& happinessIndex);

    const std::shared_ptr<UIButton>& loginButton() const { return m_loginButton; }
    const std::shared_ptr<UILabel>& userNikeName() const { return m_userNikeName; }
    const std::shared_ptr<KestovaLabel>& kestova() const { return m_kestova; }
    const std::shared_ptr<UIImageView>& userIconImgView() const { return m_userIconImgView; }
    // In the order names are given to them: bubble3, bubble4, bubble1, bubble6, bubble2, bubble5.
    const std::vector<std::shared_ptr<UIButton>>& bubbaleArray() const { return m_bubbaleArray; }

private:
    void setupUI();
    void loadBubbles();
    using BubbleFrames = std::array<CGRect, 6>;
    // Where the bubbles rest out of sight, and where they fly to when the User centre shows.
    static BubbleFrames restingFrames();
    static BubbleFrames flownFrames();
    void defulteFrame();
    void changebubbleFrame();
    void placeBubbles(const BubbleFrames& frames);
    void fitBubbleTitles();
    void fitTitlesAhead(size_t bubble);
    void loginButtonDidClick(UIButton* button);
    void userIconImgViewTap(UIGestureRecognizer* recognizer);
    void bubbleDidClick(UIButton* bubble);
    void requestProducts(const std::string& userId);
    void productsAnswered(const std::string& userId, LatestRequest::Ticket ticket,
                          const Expected<UserInfoCore::ProductsAndIndex>& answer);

    bool m_isLogin = false;
    LatestRequest m_productsRequest;
    std::weak_ptr<UserCenterTableViewHeaderDelegate> m_headerDelegate;
    std::shared_ptr<UIImageView> m_userIconImgView;
    std::shared_ptr<UIButton> m_loginButton;
    std::shared_ptr<UILabel> m_userNikeName;
    std::shared_ptr<UIView> m_linView;
    std::shared_ptr<UIImageView> m_bgImage;
    std::shared_ptr<UILabel> m_kestovaTitle;
    std::shared_ptr<KestovaLabel> m_kestova;
    std::array<std::shared_ptr<UIButton>, 6> m_bubbles; // bubble1 ... bubble6
    std::vector<std::shared_ptr<UIButton>> m_bubbaleArray;
};
