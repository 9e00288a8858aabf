#pragma once

#include "PlatformTest.h"

#include "UIApplication.h"
#include "UIGestureDelivery.h"
#include "UIKeyboard.h"
#include "UIScreen.h"
#include "UITouchSimulator.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#ifndef TRAVONIX_GEOMETRY_PRINTERS
#define TRAVONIX_GEOMETRY_PRINTERS
// Readable geometry in test failures.
inline void PrintTo(const CGPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CGSize& s, std::ostream* os)
{
    *os << s.width << " x " << s.height;
}
inline void PrintTo(const CGRect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
#endif

// A fixture with a fresh application and a window of the main screen's size (not yet shown).
class UIKitAppTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        resetUserInterface();
        window = UIWindow::create();
    }
    void TearDown() override
    {
        window.reset();
        resetUserInterface();
        PlatformTest::TearDown();
    }

    static void resetUserInterface()
    {
        UIGestureDelivery::reset();
        UITouchSimulator::reset();
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().reset();
        UIKeyboard::reset();
        UIView::resetAnimations();
    }

    // Makes `root` the window's root and shows the window.
    void show(const std::shared_ptr<UIViewController>& root)
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    std::shared_ptr<UIWindow> window;
};

// A screen that writes its lifecycle calls, as "name:call", into a shared log.
class LoggingController : public UIViewController {
public:
    LoggingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : m_name(std::move(name)), m_log(std::move(log))
    {
        setTitle(m_name);
    }

    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool animated) override { note(std::string("viewWillAppear") + (animated ? "+" : "")); }
    void viewDidAppear(bool animated) override { note(std::string("viewDidAppear") + (animated ? "+" : "")); }
    void viewWillDisappear(bool animated) override { note(std::string("viewWillDisappear") + (animated ? "+" : "")); }
    void viewDidDisappear(bool animated) override { note(std::string("viewDidDisappear") + (animated ? "+" : "")); }
    const char* typeName() const override { return "LoggingController"; }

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
