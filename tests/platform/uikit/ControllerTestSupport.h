/*
 * Provides the screens that the controller tests watch: each notes its lifecycle calls in a log
 * that several screens can share, so calls from different controllers land in one list in the
 * order they happened. Make the log first with makeLog and pass the same one to each screen whose
 * order matters.
 */
#pragma once

#include "ScreenTest.h"

#include "UIViewController.h"

#include <memory>
#include <string>
#include <vector>

// Helpers of the controller tests (their fixture is ScreenTest).

// A screen that writes its lifecycle calls, as "name:call", into a shared log.
class LoggingController : public UIViewController {
public:
    LoggingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : m_name(std::move(name)), m_log(std::move(log))
    {
        setTitle(m_name);
    }

    void viewDidLoad() override { note("viewDidLoad"); }
    // The plus is added when the call is animated, so a screen named a logs a:viewWillAppear+ or
    // a:viewWillAppear.
    void viewWillAppear(bool animated) override { note(std::string("viewWillAppear") + (animated ? "+" : "")); }
    void viewDidAppear(bool animated) override { note(std::string("viewDidAppear") + (animated ? "+" : "")); }
    void viewWillDisappear(bool animated) override { note(std::string("viewWillDisappear") + (animated ? "+" : "")); }
    void viewDidDisappear(bool animated) override { note(std::string("viewDidDisappear") + (animated ? "+" : "")); }

    const std::string& name() const { return m_name; }

private:
    void note(const std::string& call) { m_log->push_back(m_name + ":" + call); }

    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_log;
};

using Log = std::shared_ptr<std::vector<std::string>>;
inline Log makeLog()
{
    return std::make_shared<std::vector<std::string>>();
}
inline std::shared_ptr<LoggingController> screen(const std::string& name, const Log& log)
{
    return std::make_shared<LoggingController>(name, log);
}
