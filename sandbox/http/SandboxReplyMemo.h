#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

// Bytes that a route answers again and again for the same key (a payload written from data that
// never changes, a document made once), each made once and shared by the replies that send it. It
// keeps at most `capacity` of them, dropping the one made first, so that keys a caller chooses (such
// as the address it names) cannot grow it.
class SandboxReplyMemo {
public:
    explicit SandboxReplyMemo(size_t capacity) : m_capacity(capacity) {}

    // The bytes of `key`, made by `make` when the memo does not hold them.
    std::shared_ptr<const std::string> bytes(const std::string& key,
                                             const std::function<std::shared_ptr<const std::string>()>& make);
    // The payload text of `key`: the JSON value `make` gives, written once.
    std::shared_ptr<const std::string> text(const std::string& key, const std::function<nlohmann::json()>& make);

private:
    size_t m_capacity;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const std::string>> m_texts;
    std::deque<std::string> m_made; // keys, the first made first
};
