#pragma once

#include <string>

class LinkLabel;

// Told when a link of a label with tappable links is tapped.
class LinkLabelDelegate {
public:
    virtual ~LinkLabelDelegate() = default;
    virtual void didSelectLinkWithURL(LinkLabel* label, const std::string& url)
    {
        (void)label;
        (void)url;
    }
};
