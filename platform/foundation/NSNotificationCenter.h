#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A posted notification: its name, the posting object (compared by address only) and user info.
struct NSNotification {
    std::string name;
    const void* object = nullptr;
    std::shared_ptr<void> objectRef; // keeps a posted object alive while observers run, when given
    nlohmann::json userInfo = nlohmann::json::object();
};

// Notification centre: observers are called in order of registration, on the posting thread.
class NSNotificationCenter {
public:
    using ObserverToken = uint64_t;
    using Block = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();

    // `object` non-null: only notifications posted with that object reach the observer.
    ObserverToken addObserverForName(const std::string& name, const void* object, Block block);
    void removeObserver(ObserverToken token);

    void postNotificationName(const std::string& name, const void* object = nullptr,
                              const nlohmann::json& userInfo = nlohmann::json::object());
    void postNotification(const NSNotification& notification);

    // Drops every observer (between tests).
    void removeAllObservers();

private:
    struct Observer {
        ObserverToken token;
        std::string name;
        const void* object;
        std::shared_ptr<Block> block;
    };
    std::vector<Observer>::iterator findLocked(ObserverToken token);
    bool isRegistered(ObserverToken token);

    std::mutex m_mutex;
    std::vector<Observer> m_observers;
    ObserverToken m_nextToken = 1;
};

// Removes its observer when destroyed: a screen holds one per observation.
class NotificationObservation {
public:
    NotificationObservation() = default;
    explicit NotificationObservation(NSNotificationCenter::ObserverToken token) : m_token(token) {}
    ~NotificationObservation();
    NotificationObservation(NotificationObservation&& other) noexcept;
    NotificationObservation& operator=(NotificationObservation&& other) noexcept;
    NotificationObservation(const NotificationObservation&) = delete;
    NotificationObservation& operator=(const NotificationObservation&) = delete;

private:
    NSNotificationCenter::ObserverToken m_token = 0;
};
