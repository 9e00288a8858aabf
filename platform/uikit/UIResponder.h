#pragma once

#include "UITouch.h"

#include <map>
#include <memory>
#include <string>

class UIEvent;

// Base of views, controllers and the application: the responder chain, the first responder
// (one at a time, the view that takes typing) and the touch handlers. Touches a responder does
// not handle travel up the chain to nextResponder(), as on the phone.
class UIResponder : public std::enable_shared_from_this<UIResponder> {
public:
    virtual ~UIResponder() = default;

    virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Becomes the first responder after the current one resigns; false when either refuses.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<UIResponder> currentFirstResponder();

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    // Values kept with the object under a key and released with it (the phone's associated
    // objects): extensions of views and controllers keep their state here.
    std::shared_ptr<void> associatedObject(const std::string& key) const
    {
        auto found = m_associatedObjects.find(key);
        return found == m_associatedObjects.end() ? nullptr : found->second;
    }
    void setAssociatedObject(const std::string& key, std::shared_ptr<void> value)
    {
        if (value)
            m_associatedObjects[key] = std::move(value);
        else
            m_associatedObjects.erase(key);
    }

protected:
    UIResponder() = default;
    // While one is alive, a resignation cannot be refused (endEditing(true), a view leaving its
    // window): text inputs skip their delegate's "should end editing" question.
    struct ForcedResign {
        ForcedResign();
        ~ForcedResign();
        ForcedResign(const ForcedResign&) = delete;
        ForcedResign& operator=(const ForcedResign&) = delete;
    };
    static bool isForcingResign();
    // Ends first-responder status without asking.
    static void dropFirstResponder(UIResponder& responder);

private:
    std::map<std::string, std::shared_ptr<void>> m_associatedObjects;
};
