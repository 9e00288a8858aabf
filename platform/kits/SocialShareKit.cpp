/*
 * Keeps the share and login state of one shared instance in maps keyed by platform name and in
 * lists of what was asked. Posting and logging in both record the request first, settle the
 * response code at once and queue the completion on the main queue, so the caller has returned
 * before it runs. A login also updates the account map, which is where getSnsAccount reads from.
 * Returning URLs are matched against the keys given to setPlatform, so platforms have to be
 * configured before their callbacks are recognised.
 */
#include "SocialShareKit.h"

#include "Dispatch.h"

namespace {

// Without a colon the result is empty, which handleOpenURL turns down.
std::string schemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

std::string hostOf(const std::string& url)
{
    const size_t start = url.find("://");
    if (start == std::string::npos)
        return {};
    const size_t from = start + 3;
    const size_t end = url.find_first_of("/?#", from);
    return url.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

} // namespace

SocialShareKit& SocialShareKit::sharedManager()
{
    static SocialShareKit kit;
    return kit;
}

void SocialShareKit::setPlatform(const std::string& platform, PlatformConfig config)
{
    m_platforms[platform] = std::move(config);
}

std::optional<SocialShareKit::PlatformConfig> SocialShareKit::platformConfig(const std::string& platform) const
{
    auto it = m_platforms.find(platform);
    return it == m_platforms.end() ? std::nullopt : std::optional<PlatformConfig>(it->second);
}

bool SocialShareKit::handleOpenURL(const std::string& url)
{
    // Recorded before anything is decided, so refused URLs and those given a fixed answer are
    // listed too.
    m_offeredURLs.push_back(url);
    if (m_openURLAnswer)
        return *m_openURLAnswer;
    const std::string scheme = schemeOf(url);
    if (scheme.empty())
        return false;
    auto matches = [&](const char* platform, const std::string& prefix) {
        auto config = platformConfig(platform);
        // The empty key is ruled out because the bare prefix, such as "wx", would otherwise match
        // as a scheme. With the key "12" only the scheme "wx12" matches, not "wx123".
        return config && !config->appKey.empty() && scheme == prefix + config->appKey;
    };
    // WeChat's payment answers ("wx<id>://pay/...") belong to the payment kit, not to sharing.
    if (matches("wechat", "wx"))
        return hostOf(url) != "pay";
    return matches("qq", "tencent") || matches("sina", "wb");
}

void SocialShareKit::setShareSettings(const std::string& platform, ShareSettings settings)
{
    m_shareSettings[platform] = std::move(settings);
}

std::optional<SocialShareKit::ShareSettings> SocialShareKit::shareSettings(const std::string& platform) const
{
    auto it = m_shareSettings.find(platform);
    return it == m_shareSettings.end() ? std::nullopt : std::optional<ShareSettings>(it->second);
}

void SocialShareKit::postSNSWithTypes(Post post, Completion completion)
{
    // Only the first platform's settings are attached, as a copy, so later setShareSettings calls
    // do not alter a recorded post. Whatever the caller put in settings is replaced, by nothing if
    // that platform has none; a post without platforms keeps its own.
    if (!post.platforms.empty())
        post.settings = shareSettings(post.platforms.front());
    m_posts.push_back(std::move(post));
    // Copied now, so a setResponseCode or reset before the queued block runs does not change this
    // post's answer.
    const int code = m_responseCode;
    dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion), code] {
        if (completion)
            completion(code);
    });
}

void SocialShareKit::reset()
{
    *this = SocialShareKit();
}

// --- Login

std::optional<SocialShareKit::SnsPlatform> SocialShareKit::getSocialPlatformWithName(const std::string& name) const
{
    if (name == "wxsession" || name == "qq" || name == "sina")
        return SnsPlatform{name};
    return std::nullopt;
}

// Names other than "sina" and "qq" get the WeChat account.
SocialShareKit::SnsAccount SocialShareKit::sampleAccount(const std::string& platformName)
{
    if (platformName == "sina")
        return {"wb-open-sample", "wb-usid-sample", "微博旅行者", "http://127.0.0.1/icons/weibo.png"};
    if (platformName == "qq")
        return {"qq-open-sample", "qq-usid-sample", "QQ旅行者", "http://127.0.0.1/icons/qq.png"};
    // The sandbox's sample traveller 13800138001 is tied to this WeChat identity; like a real open
    // identifier it is long and random, so that it cannot be guessed from another.
    return {"oJFMQKepqS-_hKemIXlbRVoOvbLL", "wx-usid-1001", "微信旅行者", "http://127.0.0.1/icons/wechat.png"};
}

void SocialShareKit::setLoginAnswer(const std::string& platformName, LoginAnswer answer,
                                    std::optional<SnsAccount> account)
{
    m_loginAnswers[platformName] = LoginAnswerSetting{answer, std::move(account)};
}

void SocialShareKit::loginClickHandler(const SnsPlatform& platform, std::weak_ptr<UIViewController> presenter,
                                       Completion completion)
{
    m_loginRequests.push_back({platform.platformName, presenter});
    // A platform with no answer set keeps the defaults of LoginAnswerSetting: authorised, with no
    // account of its own, which leads to the sample account below.
    LoginAnswerSetting setting;
    if (auto it = m_loginAnswers.find(platform.platformName); it != m_loginAnswers.end())
        setting = it->second;
    int code = 200;
    // Refusal and cancellation change only the code, so an account from an earlier login stays.
    // Authorised without account still answers 200 but drops the held account, so getSnsAccount
    // then finds none.
    switch (setting.answer) {
    case LoginAnswer::Authorised:
        m_accounts[platform.platformName] = setting.account.value_or(sampleAccount(platform.platformName));
        break;
    case LoginAnswer::AuthorisedWithoutAccount:
        m_accounts.erase(platform.platformName);
        break;
    case LoginAnswer::Refused:
        code = kRefusedCode;
        break;
    case LoginAnswer::Cancelled:
        code = kCancelledCode;
        break;
    }
    dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion), code] {
        if (completion)
            completion(code);
    });
}

std::optional<SocialShareKit::SnsAccount> SocialShareKit::getSnsAccount(const std::string& platformName) const
{
    auto it = m_accounts.find(platformName);
    return it == m_accounts.end() ? std::nullopt : std::optional<SnsAccount>(it->second);
}
