#include "SocialShareKit.h"

#include "Dispatch.h"

namespace {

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
    m_offeredURLs.push_back(url);
    if (m_openURLAnswer)
        return *m_openURLAnswer;
    const std::string scheme = schemeOf(url);
    if (scheme.empty())
        return false;
    auto matches = [&](const char* platform, const std::string& prefix) {
        auto config = platformConfig(platform);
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
    if (!post.platforms.empty())
        post.settings = shareSettings(post.platforms.front());
    m_posts.push_back(std::move(post));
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
