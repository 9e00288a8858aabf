#include "NSNotificationCenter.h"

#include <algorithm>
#include <utility>

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    // Never destroyed: observations held by static objects may end after main returns.
    static auto* center = new NSNotificationCenter;
    return *center;
}

NSNotificationCenter::ObserverToken NSNotificationCenter::addObserverForName(const std::string& name,
                                                                             const void* object, Block block)
{
    std::lock_guard lock(m_mutex);
    const ObserverToken token = m_nextToken++;
    m_observers.push_back(Observer{token, name, object, std::make_shared<Block>(std::move(block))});
    return token;
}

void NSNotificationCenter::removeObserver(ObserverToken token)
{
    std::shared_ptr<Block> released;
    {
        std::lock_guard lock(m_mutex);
        auto it = findLocked(token);
        if (it == m_observers.end())
            return;
        released = std::move(it->block);
        m_observers.erase(it);
    }
    // The block (and whatever it captured) is released outside the lock.
}

std::vector<NSNotificationCenter::Observer>::iterator NSNotificationCenter::findLocked(ObserverToken token)
{
    // Tokens only grow and observers are appended, so the list stays sorted by token.
    auto it = std::lower_bound(m_observers.begin(), m_observers.end(), token,
                               [](const Observer& observer, ObserverToken t) { return observer.token < t; });
    return it != m_observers.end() && it->token == token ? it : m_observers.end();
}

bool NSNotificationCenter::isRegistered(ObserverToken token)
{
    std::lock_guard lock(m_mutex);
    return findLocked(token) != m_observers.end();
}

void NSNotificationCenter::postNotificationName(const std::string& name, const void* object,
                                                const nlohmann::json& userInfo)
{
    NSNotification notification;
    notification.name = name;
    notification.object = object;
    notification.userInfo = userInfo;
    postNotification(notification);
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    // Blocks run outside the lock, so they may add or remove observers and post again. Each one is
    // checked just before its call, so an observer removed by an earlier block is not called.
    std::vector<std::pair<ObserverToken, std::shared_ptr<Block>>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& observer : m_observers) {
            if (observer.name != notification.name)
                continue;
            if (observer.object && observer.object != notification.object)
                continue;
            matching.emplace_back(observer.token, observer.block);
        }
    }
    for (const auto& [token, block] : matching) {
        if (!isRegistered(token))
            continue;
        if (block && *block)
            (*block)(notification);
    }
}

void NSNotificationCenter::removeAllObservers()
{
    std::vector<Observer> released;
    {
        std::lock_guard lock(m_mutex);
        released.swap(m_observers);
    }
}

NotificationObservation::~NotificationObservation()
{
    if (m_token)
        NSNotificationCenter::defaultCenter().removeObserver(m_token);
}

NotificationObservation::NotificationObservation(NotificationObservation&& other) noexcept
    : m_token(std::exchange(other.m_token, 0))
{
}

NotificationObservation& NotificationObservation::operator=(NotificationObservation&& other) noexcept
{
    if (this != &other) {
        if (m_token)
            NSNotificationCenter::defaultCenter().removeObserver(m_token);
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}
