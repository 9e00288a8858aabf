// The Travonix application's entry point: the desktop shell runs the application delegate.
// With --sandbox the stand-in server starts in this process on a free loopback port and the
// application is pointed at it. --installed=wechat,qq marks those client applications as
// installed on this desktop (share and payment kits check for them). --social-login=refuse or
// =cancel makes the social kit's WeChat, QQ and Weibo logins answer that way (default: authorised).
#include "AppShell.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "SocialShareKit.h"
#include "UIApplication.h"
#include "app/AppDelegate.h"
#include "net/NXServerConfig.h"

#include <cstdio>
#include <memory>
#include <sstream>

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

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<SandboxServer> sandbox;
    const int status = AppShell::run(argc, argv, [&sandbox](const AppShellOptions& options) {
        if (options.hasApplicationArgument("--sandbox")) {
            sandbox = std::make_unique<SandboxServer>();
            registerAllModules(*sandbox);
            if (sandbox->start()) {
                NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
                std::fprintf(stderr, "travonix: sandbox serving on %s\n", sandbox->baseURL().c_str());
            } else {
                std::fprintf(stderr, "travonix: the sandbox could not start; using the configured server\n");
                sandbox.reset();
            }
        }
        markInstalledApplications(options);
        chooseSocialLoginAnswer(options);
        return std::make_shared<AppDelegate>();
    });
    if (sandbox)
        sandbox->stop();
    return status;
}
