#pragma once

#include "NSError.h"
#include "NSURLRequest.h"

class UIWebView;

enum class UIWebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a web view asks and tells its delegate about loads; every operation is optional.
class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    // Asked before every load; false leaves the web view as it is.
    virtual bool shouldStartLoadWithRequest(UIWebView* webView, const NSURLRequest& request,
                                            UIWebViewNavigationType navigationType)
    {
        (void)webView;
        (void)request;
        (void)navigationType;
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView* webView) { (void)webView; }
    virtual void webViewDidFinishLoad(UIWebView* webView) { (void)webView; }
    virtual void didFailLoadWithError(UIWebView* webView, const NSError& error)
    {
        (void)webView;
        (void)error;
    }
};
