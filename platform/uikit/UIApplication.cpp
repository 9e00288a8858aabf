/*
 * Keeps the state of the running application and passes lifecycle, URL and notification events to
 * the delegate. The four state changes set m_state first, then call the delegate, then post the
 * matching notification, so both listeners see the new state. Checks on outgoing URLs rest on
 * schemeOf, which brings schemes to one form before they are looked up in m_availableSchemes.
 * Hiding or showing the status bar lays out the live windows at once.
 */
#include "UIApplication.h"

#include "NSNotificationCenter.h"
#include "NSRunLoop.h"
#include "UIScreen.h"
#include "UIWindow.h"

#include <algorithm>
#include <cctype>

namespace {

const std::set<std::string>& defaultSchemes()
{
    static const std::set<std::string> schemes{"http", "https", "tel", "mailto", "sms"};
    return schemes;
}

// Returns the lower-cased text before the first colon, or an empty string when there is no colon,
// nothing before it, or a character other than a letter, digit, '+', '-' or '.'. So "TEL:123"
// gives "tel", while ":x" and "a b:c" give an empty string.
std::string schemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        // isalnum and tolower need a value in the unsigned char range; a byte of UTF-8 text may be
        // negative as a plain char.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.')
            return {};
        c = static_cast<char>(std::tolower(u));
    }
    return scheme;
}

// Marks the view and, by recursion, its descendants, so that views deep in the tree are laid out
// again too.
void markSubtree(UIView& view)
{
    view.setNeedsLayout();
    for (const auto& subview : view.subviews())
        markSubtree(*subview);
}

} // namespace

UIApplication& UIApplication::sharedApplication()
{
    // Never destroyed: windows and controllers may outlive static destruction order otherwise.
    static auto* holder = new std::shared_ptr<UIApplication>(new UIApplication());
    return **holder;
}

UIApplication::UIApplication() : m_availableSchemes(defaultSchemes()) {}

bool UIApplication::launchWithDelegate(std::shared_ptr<UIApplicationDelegate> delegate,
                                       const nlohmann::json& launchOptions)
{
    m_delegate = std::move(delegate);
    // Starting from Inactive lets becomeActive below pass its guard even on a second launch. It
    // runs whatever the delegate returns.
    m_state = UIApplicationState::Inactive;
    bool launched = true;
    if (auto d = m_delegate)
        launched = d->didFinishLaunchingWithOptions(*this, launchOptions);
    becomeActive();
    return launched;
}

void UIApplication::becomeActive()
{
    if (m_state == UIApplicationState::Active)
        return;
    m_state = UIApplicationState::Active;
    if (auto d = m_delegate)
        d->applicationDidBecomeActive(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification, this);
}

void UIApplication::resignActive()
{
    if (m_state != UIApplicationState::Active)
        return;
    m_state = UIApplicationState::Inactive;
    if (auto d = m_delegate)
        d->applicationWillResignActive(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationWillResignActiveNotification, this);
}

void UIApplication::enterBackground()
{
    // Leaving the active state comes first, so the delegate hears willResignActive before
    // didEnterBackground. From Inactive or Background this call does nothing.
    resignActive();
    if (m_state == UIApplicationState::Background)
        return;
    m_state = UIApplicationState::Background;
    if (auto d = m_delegate)
        d->applicationDidEnterBackground(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidEnterBackgroundNotification, this);
}

void UIApplication::enterForeground()
{
    if (m_state != UIApplicationState::Background)
        return;
    // The way back has two steps, Background to Inactive to Active; the delegate is told of the
    // first while the state is still Inactive.
    m_state = UIApplicationState::Inactive;
    if (auto d = m_delegate)
        d->applicationWillEnterForeground(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationWillEnterForegroundNotification, this);
    becomeActive();
}

void UIApplication::terminate()
{
    if (auto d = m_delegate)
        d->applicationWillTerminate(*this);
}

void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window)
{
    m_keyWindow = window;
    // Dropping dead entries here keeps the list from growing. A null window clears the key window
    // but adds nothing, and a window already listed keeps its place.
    std::erase_if(m_windows, [](const auto& w) { return w.expired(); });
    const bool known =
        std::any_of(m_windows.begin(), m_windows.end(), [&](const auto& w) { return w.lock() == window; });
    if (window && !known)
        m_windows.push_back(window);
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const
{
    std::vector<std::shared_ptr<UIWindow>> live;
    for (const auto& weak : m_windows)
        if (auto window = weak.lock())
            live.push_back(window);
    return live;
}

void UIApplication::setStatusBarStyle(UIStatusBarStyle style, bool animated)
{
    (void)animated;
    m_statusBarStyle = style;
}

void UIApplication::setStatusBarHidden(bool hidden, UIStatusBarAnimation animation)
{
    (void)animation;
    if (m_statusBarHidden == hidden)
        return;
    m_statusBarHidden = hidden;
    relayoutWindows();
}

CGRect UIApplication::statusBarFrame() const
{
    if (m_statusBarHidden)
        return CGRectZero;
    return CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, UIStatusBarHeight);
}

void UIApplication::relayoutWindows()
{
    // windows() returns a fresh list of strong pointers, so a layout that releases a window or
    // changes m_windows does not disturb this loop.
    for (const auto& window : windows()) {
        markSubtree(*window);
        window->layoutIfNeeded();
    }
}

bool UIApplication::canOpenURL(const std::string& url)
{
    // Recorded before the check, so refused URLs are listed too.
    m_canOpenQueries.push_back(url);
    const std::string scheme = schemeOf(url);
    return !scheme.empty() && m_availableSchemes.count(scheme) > 0;
}

bool UIApplication::openURL(const std::string& url)
{
    m_openedURLs.push_back(url);
    const std::string scheme = schemeOf(url);
    if (scheme.empty() || m_availableSchemes.count(scheme) == 0)
        return false;
    if (m_urlOpener) {
        // The copy keeps the running function alive if the opener installs another one through
        // setURLOpener. Without an opener the answer is still true, as it depends on the scheme
        // alone.
        auto opener = m_urlOpener;
        opener(url);
    }
    return true;
}

void UIApplication::setURLSchemeAvailable(const std::string& scheme, bool available)
{
    // Adding a colon sends the name through the same checks as a URL, so "WeiXin" is stored as
    // "weixin" and matches later lookups.
    std::string key = schemeOf(scheme + ":");
    if (key.empty())
        return;
    if (available)
        m_availableSchemes.insert(key);
    else
        m_availableSchemes.erase(key);
}

void UIApplication::registerUserNotificationSettings(unsigned types)
{
    m_notificationTypes = types;
}

std::string UIApplication::standInDeviceToken()
{
    std::string token;
    // Gives 32 raw bytes, 0xA0 up to 0xBF, not printable text.
    for (int i = 0; i < 32; ++i)
        token.push_back(static_cast<char>(0xA0 + i));
    return token;
}

void UIApplication::registerForRemoteNotifications()
{
    m_registeredForRemote = true;
    ++m_remoteRegistrations;
    // The delegate is read when the block runs, not now: one set in the meantime gets the answer,
    // and with none the answer is dropped. Capturing this is fine because the shared application
    // is never destroyed.
    NSRunLoop::mainRunLoop().post([this] {
        if (auto d = m_delegate)
            d->didRegisterForRemoteNotificationsWithDeviceToken(*this, standInDeviceToken());
    });
}

bool UIApplication::handleOpenURL(const std::string& url, const std::string& sourceApplication)
{
    auto d = m_delegate;
    if (!d)
        return false;
    nlohmann::json options = nlohmann::json::object();
    if (!sourceApplication.empty())
        options[UIApplicationOpenURLOptionsSourceApplicationKey] = sourceApplication;
    return d->openURL(*this, url, options);
}

std::optional<UIBackgroundFetchResult> UIApplication::receiveRemoteNotification(const nlohmann::json& payload)
{
    auto d = m_delegate;
    if (!d)
        return std::nullopt;
    // The result is shared with the completion handler, which may be called after this method has
    // returned. Only the first call counts, and the caller gets nullopt unless that call came
    // before the delegate returned.
    auto result = std::make_shared<std::optional<UIBackgroundFetchResult>>();
    d->didReceiveRemoteNotification(*this, payload, [result](UIBackgroundFetchResult r) {
        if (!*result)
            *result = r;
    });
    return *result;
}

// Assigns the fields directly, so neither the delegate nor the notification centre hears of the
// change and no window is laid out.
void UIApplication::reset()
{
    m_delegate.reset();
    m_state = UIApplicationState::Inactive;
    m_keyWindow.reset();
    m_windows.clear();
    m_statusBarStyle = UIStatusBarStyle::Default;
    m_statusBarHidden = false;
    m_iconBadgeNumber = 0;
    m_openedURLs.clear();
    m_canOpenQueries.clear();
    m_availableSchemes = defaultSchemes();
    m_urlOpener = nullptr;
    m_notificationTypes = UIUserNotificationTypeNone;
    m_registeredForRemote = false;
    m_remoteRegistrations = 0;
}
