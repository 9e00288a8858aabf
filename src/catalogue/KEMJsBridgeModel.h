#pragma once

#include "JSExport.h"

#include <functional>
#include <memory>

#include <string>

class JSContext;
class UIViewController;
class UIWebView;

// The object web pages see as "AndroidView": `FromJs(a, productId, c)` runs `pushInsurance` with the
// product id and the third argument when a product id is given, `backToAPP()` runs `backTolast`.
// It holds nothing strongly but its two blocks; the page's context holds it.
class KEMJsBridgeModel : public JSExport {
public:
    using PushInsuranceBlock = std::function<void(const JSValue& productId, const JSValue& extra)>;
    using BackBlock = std::function<void()>;

    void FromJs(const JSValue& first, const JSValue& productId, const JSValue& extra);
    void backToAPP();

    // What a page's product action does on every screen that shows pages: pushes the product's
    // detail screen onto the navigation stack of `from`, animated, with the tab bar hidden.
    static void pushProductDetail(UIViewController& from, const std::string& productId);

    // JSExport
    std::map<std::string, Method> exportedMethods() override;

    std::weak_ptr<JSContext> jsContext;
    std::weak_ptr<UIWebView> webView;
    PushInsuranceBlock pushInsurance;
    BackBlock backTolast;
};
