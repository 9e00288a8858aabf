// The Travonix application's entry point: the desktop shell runs the application delegate.
// With --sandbox the stand-in server starts in this process on a free loopback port and the
// application is pointed at it. --installed wechat,qq marks those client applications as
// installed on this desktop (share and payment kits check for them). --pay paid|cancel|fail|none
// chooses how payments in WeChat and Alipay end (paid when not given). --server http://HOST:PORT
// points the application at a separately started server instead of the bundle's configured one.
// --social-login refuse or cancel makes the social kit's WeChat, QQ and Weibo logins answer that
// way (default: authorised). The shell hands each option on as "--name=value".
#include "AlipaySDK.h"
#include "AppShell.h"
#include "Dispatch.h"
#include "HomeLock.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "PushKit.h"
#include "SandboxServerModule.h"
#include "SocialShareKit.h"
#include "UIApplication.h"
#include "UIWindow.h"
#include "WeChatKit.h"
#include "app/AppDelegate.h"
#include "app/InterfaceCharacters.h"
#include "calendar/CalendarViewController.h"
#include "net/NXServerConfig.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The URL schemes by which the kits recognise an installed client application.
void markInstalledApplications(const AppShellOptions& options)
{
    const std::string prefix = "--installed=";
    for (const std::string& argument : options.applicationArguments) {
        if (argument.rfind(prefix, 0) != 0)
            continue;
        std::istringstream names(argument.substr(prefix.size()));
        std::string name;
        auto& application = UIApplication::sharedApplication();
        while (std::getline(names, name, ',')) {
            if (name == "wechat")
                application.setURLSchemeAvailable("weixin", true);
            else if (name == "qq")
                application.setURLSchemeAvailable("mqqapi", true);
            else if (name == "weibo")
                application.setURLSchemeAvailable("sinaweibo", true);
            else if (name == "alipay")
                application.setURLSchemeAvailable("alipay", true);
            else
                std::fprintf(stderr, "travonix: unknown application \"%s\" in --installed\n", name.c_str());
        }
    }
}

// The payment kits stand in for the providers' applications; once a payment went through, the
// provider's server tells the application's server (the in-process sandbox or the configured one)
// with a signed notification over HTTP, off the main queue.
void notifyServerOfPayments()
{
    const std::string server = "http://" + NXServerConfig::HTTPServerAddress() + ":" + NXServerConfig::HTTPServerPort();
    WeChatKit::setPaymentObserver([server](const WeChatKit::PayReq& request, int code) {
        if (code == 0)
            dispatch_async(dispatch_get_global_queue(), [server, prepayId = request.prepayId] {
                std::string error;
                const auto* sandbox = SandboxServerModule::functions(error);
                if (!sandbox)
                    std::fprintf(stderr, "travonix: %s\n", error.c_str());
                else if (!sandbox->notifyWeChatPayment(server.c_str(), prepayId.c_str()))
                    std::fprintf(stderr, "travonix: the server did not take WeChat Pay's notice of %s\n",
                                 prepayId.c_str());
            });
    });
    AlipaySDK::defaultService().setPaymentObserver([](const std::string& order, const std::string& status) {
        if (status == "9000")
            dispatch_async(dispatch_get_global_queue(), [order] {
                std::string error;
                const auto* sandbox = SandboxServerModule::functions(error);
                if (!sandbox)
                    std::fprintf(stderr, "travonix: %s\n", error.c_str());
                else if (!sandbox->notifyAlipayPayment(order.c_str()))
                    std::fprintf(stderr, "travonix: the server did not take Alipay's notice of a payment\n");
            });
    });
}

// A script's "push TEXT" line: the server (the in-process sandbox or the configured one) sends the
// message to the device's push alias, and the push kit hands the notification to the application.
void sendScriptedPushes()
{
    const std::string server = "http://" + NXServerConfig::HTTPServerAddress() + ":" + NXServerConfig::HTTPServerPort();
    AppShell::setPushSender([server](const std::string& text, std::string& reason) {
        const std::string alias = PushKit::shared().alias();
        if (alias.empty()) {
            reason = "the push service knows no user on this device yet (sign in first)";
            return false;
        }
        const auto* sandbox = SandboxServerModule::functions(reason);
        if (!sandbox)
            return false;
        std::string payload;
        const auto keep = [](void* context, const char* answer) { *static_cast<std::string*>(context) = answer; };
        if (!sandbox->sendPush(server.c_str(), alias.c_str(), text.c_str(), keep, &payload)) {
            reason = "the server did not take the message";
            return false;
        }
        PushKit::shared().deliverRemoteNotification(nlohmann::json::parse(payload));
        return true;
    });
}

// A script's "tap day DAYS" line: the day on the booking calendar in front, the last one the key
// window's visible views show.
void findScriptedCalendarDays()
{
    AppShell::setCalendarDayFinder([](long days, std::string& reason) -> std::optional<CGPoint> {
        std::shared_ptr<CalendarViewController> calendar;
        std::function<void(const std::shared_ptr<UIView>&)> walk = [&](const std::shared_ptr<UIView>& view) {
            if (view->isHidden() || view->alpha() < 0.01)
                return;
            if (auto shown = std::dynamic_pointer_cast<CalendarViewController>(view->viewController()))
                calendar = shown;
            for (const auto& sub : view->subviews())
                walk(sub);
        };
        if (auto window = UIApplication::sharedApplication().keyWindow())
            walk(window);
        if (!calendar) {
            reason = "no booking calendar is shown";
            return std::nullopt;
        }
        auto point = calendar->pointOfDayAfterToday(days);
        if (!point)
            reason = "the booking calendar does not show that day";
        return point;
    });
}

// How the payment kits end the payments of this run.
void choosePaymentOutcome(const AppShellOptions& options)
{
    for (const std::string& argument : options.applicationArguments) {
        if (argument.rfind("--pay=", 0) != 0)
            continue;
        const std::string outcome = argument.substr(6);
        WeChatKit::PayOutcome weChat;
        AlipaySDK::Outcome alipay;
        if (outcome == "cancel") {
            weChat.code = -2;
            alipay.resultStatus = "6001";
        } else if (outcome == "fail") {
            weChat.code = -1;
            alipay.resultStatus = "4000";
        } else if (outcome == "none") {
            weChat.answers = false;
            alipay.road = AlipaySDK::Outcome::Road::NoAnswer;
        } else if (outcome != "paid") {
            std::fprintf(stderr, "travonix: unknown payment outcome \"%s\" in --pay\n", outcome.c_str());
        }
        WeChatKit::setNextPayOutcome(weChat);
        AlipaySDK::defaultService().setNextOutcome(alipay);
    }
}

// What the social kit's logins answer on this desktop.
void chooseSocialLoginAnswer(const AppShellOptions& options)
{
    const std::string prefix = "--social-login=";
    for (const std::string& argument : options.applicationArguments) {
        if (argument.rfind(prefix, 0) != 0)
            continue;
        const std::string answer = argument.substr(prefix.size());
        SocialShareKit::LoginAnswer chosen = SocialShareKit::LoginAnswer::Authorised;
        if (answer == "refuse")
            chosen = SocialShareKit::LoginAnswer::Refused;
        else if (answer == "cancel")
            chosen = SocialShareKit::LoginAnswer::Cancelled;
        else if (answer != "authorise")
            std::fprintf(stderr, "travonix: unknown answer \"%s\" in --social-login\n", answer.c_str());
        for (const char* platform : {"wxsession", "qq", "sina"})
            SocialShareKit::sharedManager().setLoginAnswer(platform, chosen);
    }
}

// The server a --server option names: nothing when none is given, false for a malformed one.
std::optional<bool> useNamedServer(const AppShellOptions& options)
{
    const std::string prefix = "--server=";
    for (const std::string& argument : options.applicationArguments) {
        if (argument.rfind(prefix, 0) != 0)
            continue;
        if (options.hasApplicationArgument("--sandbox")) {
            std::fprintf(stderr, "travonix: --server and --sandbox name two servers; give one\n");
            return false;
        }
        const std::string url = argument.substr(prefix.size());
        const auto server = NXServerConfig::hostAndPortOfURL(url);
        if (!server) {
            std::fprintf(stderr,
                         "travonix: --server wants http://HOST:PORT, such as http://127.0.0.1:8780, not \"%s\"\n",
                         url.c_str());
            return false;
        }
        NXServerConfig::setOverride(server->first, server->second);
        return true;
    }
    return std::nullopt;
}

// A run without a window and without a script or snapshot to end it goes on until stopped: the
// person is told so, where its server answers, and how to stop it.
void tellHeadlessRun(const AppShellOptions& options)
{
    if (options.showHelp || !options.scriptPath.empty() || !options.snapshotPath.empty() ||
        (!options.headless && AppShell::hasDisplay()))
        return;
    std::fprintf(stderr,
                 "travonix: running headless (%s): no window shows the application\n"
                 "travonix: its server answers at http://%s:%s/travonix/ (the base of its routes)\n"
                 "travonix: it runs until stopped: press Ctrl-C, or run kill %d\n",
                 options.headless ? "--headless" : "no display", NXServerConfig::HTTPServerAddress().c_str(),
                 NXServerConfig::HTTPServerPort().c_str(), static_cast<int>(::getpid()));
}

} // namespace

int main(int argc, char** argv)
{
    // Two instances on one home would mix their accounts: the second one says so and stops.
    const std::string home = NSFileManager::homeDirectory();
    const auto homeLock = HomeLock::acquire(home);
    if (!homeLock) {
        std::fprintf(stderr, "travonix: another instance is running on %s; only one may use a home at a time\n",
                     home.c_str());
        return 1;
    }
    // The command line as the shell reads it; the shell reports a fault in it.
    std::string error;
    const auto options = AppShell::parseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (options && useNamedServer(*options) == false)
        return 2;
    // With --sandbox the application is pointed at a loopback address bound here at once; the
    // stand-in server's module loads and starts serving on it once the first frame is drawn, on a
    // thread of its own, so that the first frame does not wait for it. Requests made meanwhile wait
    // in the address's queue.
    std::thread sandboxStart;
    const TravonixSandboxFunctions* sandboxModule = nullptr;
    void* sandbox = nullptr;
    int sandboxSocket = -1;
    if (options && !options->showHelp && options->hasApplicationArgument("--sandbox")) {
        int port = 0;
        sandboxSocket = SandboxServerModule::listen(port);
        if (sandboxSocket < 0) {
            std::fprintf(stderr, "travonix: no loopback port for the sandbox; using the configured server\n");
        } else {
            NXServerConfig::setOverride(SandboxServerModule::kHost, std::to_string(port));
            std::fprintf(stderr, "travonix: sandbox serving on http://%s:%d\n", SandboxServerModule::kHost, port);
            // It keeps what people do below the home, so that a later start finds it.
            auto serve = [&, socket = sandboxSocket, resources = NSBundle::mainBundle().bundlePath(),
                          store = SandboxServerModule::storeFolder(home)] {
                std::string error;
                if (!(sandboxModule = SandboxServerModule::functions(error))) {
                    std::fprintf(stderr, "travonix: %s; no server answers\n", error.c_str());
                    ::close(socket);
                } else if (!(sandbox = sandboxModule->serve(resources.c_str(), store.c_str(), socket))) {
                    std::fprintf(stderr, "travonix: the sandbox could not start; no server answers\n");
                }
            };
            AppShell::setAfterFirstFrame([&sandboxStart, serve] { sandboxStart = std::thread(serve); });
        }
    }
    if (options)
        tellHeadlessRun(*options);
    const int status = AppShell::run(argc, argv, [&](const AppShellOptions& options) {
        markInstalledApplications(options);
        notifyServerOfPayments();
        sendScriptedPushes();
        findScriptedCalendarDays();
        choosePaymentOutcome(options);
        chooseSocialLoginAnswer(options);
        // Most of the screens' texts are set in the body sizes: their characters are loaded before
        // a person opens the first screen that shows them.
        for (const UIFont& font : InterfaceCharacters::fonts())
            AppShell::loadCharactersWhenIdle(font, InterfaceCharacters::text());
        return std::make_shared<AppDelegate>();
    });
    AppShell::setAfterFirstFrame(nullptr);
    if (sandboxStart.joinable())
        sandboxStart.join();
    else if (sandboxSocket >= 0)
        ::close(sandboxSocket); // no frame was drawn: the server never started
    if (sandbox)
        sandboxModule->stop(sandbox);
    return status;
}
