#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIImage;
class UIViewController;

// Stand-in for the social share kit that carries WeChat, QQ and Weibo sharing: it keeps the
// application key and each platform's configuration, answers returning URLs yes or no, hears that
// the application became active, keeps per-platform share settings and posts shares, answering
// each with a response code on a later turn of the main loop (200 is success). Its login side finds
// a login platform by name ("wxsession", "qq", "sina"), runs its authorisation over a presenting
// screen, answers once with a response code and keeps the authorised account by platform name.
// Everything asked of it is recorded; tests and the shell choose the answers. Main thread only.
class SocialShareKit {
public:
    // The configured platforms: "wechat", "qq", "sina".
    struct PlatformConfig {
        std::string appKey;
        std::string appSecret;
        std::string redirectURL;
    };
    // What a share opens and is titled, per share platform ("qq", "qzone", "wxsession", "wxtimeline").
    struct ShareSettings {
        std::string link;
        std::string title;
    };
    enum class URLResourceType { Default, WebPage };
    struct URLResource {
        URLResourceType type = URLResourceType::Default;
        std::string url;
    };
    // One post as the application handed it over.
    struct Post {
        std::vector<std::string> platforms; // share platform names, e.g. {"sina"}
        std::string text;
        std::shared_ptr<UIImage> image;
        std::optional<std::string> location;
        std::optional<URLResource> urlResource;
        std::weak_ptr<UIViewController> presentedController;
        std::optional<ShareSettings> settings; // the platform's share settings when it was posted
    };
    using Completion = std::function<void(int responseCode)>;

    // The login side. Response codes of a login: 200 authorised, kRefusedCode, kCancelledCode.
    static constexpr int kRefusedCode = 500;
    static constexpr int kCancelledCode = 5010;
    struct SnsPlatform {
        std::string platformName;
    };
    // An authorised account: open identifier (WeChat, QQ), user identifier (Weibo), name and icon.
    struct SnsAccount {
        std::string openId;
        std::string usid;
        std::string userName;
        std::string iconURL;
    };
    enum class LoginAnswer { Authorised, AuthorisedWithoutAccount, Refused, Cancelled };
    struct LoginRequest {
        std::string platformName;
        std::weak_ptr<UIViewController> presenter;
    };
    // The login platform of that name, none for an unknown name.
    std::optional<SnsPlatform> getSocialPlatformWithName(const std::string& name) const;
    // Runs the platform's authorisation over `presenter`; the completion runs once, on the main queue.
    void loginClickHandler(const SnsPlatform& platform, std::weak_ptr<UIViewController> presenter,
                           Completion completion);
    // The account the kit holds for a platform name after an authorisation.
    std::optional<SnsAccount> getSnsAccount(const std::string& platformName) const;
    // What the next logins of a platform answer (default: authorised with a sample account).
    void setLoginAnswer(const std::string& platformName, LoginAnswer answer, std::optional<SnsAccount> account = {});
    static SnsAccount sampleAccount(const std::string& platformName);
    const std::vector<LoginRequest>& loginRequests() const { return m_loginRequests; }

    static SocialShareKit& sharedManager();

    void setAppKey(const std::string& key) { m_appKey = key; }
    const std::string& appKey() const { return m_appKey; }
    void setPlatform(const std::string& platform, PlatformConfig config);
    std::optional<PlatformConfig> platformConfig(const std::string& platform) const;

    // A URL handed back by WeChat, QQ or Weibo: taken when its scheme is the callback scheme of a
    // configured platform ("wx" + WeChat key except payment answers, "tencent" + QQ id, "wb" +
    // Weibo key), unless a test has fixed the answer.
    bool handleOpenURL(const std::string& url);
    void setOpenURLAnswer(std::optional<bool> answer) { m_openURLAnswer = answer; }
    const std::vector<std::string>& offeredURLs() const { return m_offeredURLs; }

    void applicationDidBecomeActive() { ++m_becameActive; }
    int becameActiveCount() const { return m_becameActive; }

    void setShareSettings(const std::string& platform, ShareSettings settings);
    std::optional<ShareSettings> shareSettings(const std::string& platform) const;

    // Posts to the platforms; the completion runs on the main queue with the response code.
    void postSNSWithTypes(Post post, Completion completion);
    const std::vector<Post>& posts() const { return m_posts; }
    void setResponseCode(int code) { m_responseCode = code; }

    // Back to a fresh kit (between tests).
    void reset();

private:
    SocialShareKit() = default;

    std::string m_appKey;
    std::map<std::string, PlatformConfig> m_platforms;
    std::map<std::string, ShareSettings> m_shareSettings;
    std::optional<bool> m_openURLAnswer;
    std::vector<std::string> m_offeredURLs;
    int m_becameActive = 0;
    std::vector<Post> m_posts;
    int m_responseCode = 200;
    struct LoginAnswerSetting {
        LoginAnswer answer = LoginAnswer::Authorised;
        std::optional<SnsAccount> account;
    };
    std::map<std::string, LoginAnswerSetting> m_loginAnswers;
    std::map<std::string, SnsAccount> m_accounts;
    std::vector<LoginRequest> m_loginRequests;
};
