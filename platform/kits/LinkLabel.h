#pragma once

#include "LinkLabelDelegate.h"
#include "NSAttributedString.h"
#include "UILabel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A label whose text holds links: ranges of the text tied to addresses, drawn with the link
// attributes (the active ones while pressed), found automatically in the text when detection is
// on. A tap that begins and ends on the same link tells the delegate its address; touches
// elsewhere travel on as they would from a plain label. It takes touches.
class LinkLabel : public UILabel {
public:
    struct Link {
        NSRange range;
        std::string url;
        bool operator==(const Link&) const = default;
    };

    static std::shared_ptr<LinkLabel> create(CGRect frame = CGRectZero);
    explicit LinkLabel(CGRect frame = CGRectZero);
    ~LinkLabel() override;

    // Setting the text drops the links (detected links are found again).
    void setText(const std::string& text);
    void setAttributedText(const NSAttributedString& text);
    const std::string& text() const { return m_base.string(); }

    std::shared_ptr<LinkLabelDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LinkLabelDelegate> delegate) { m_delegate = std::move(delegate); }

    const NSAttributes& linkAttributes() const { return m_linkAttributes; }
    void setLinkAttributes(const NSAttributes& attributes);
    const NSAttributes& activeLinkAttributes() const { return m_activeLinkAttributes; }
    void setActiveLinkAttributes(const NSAttributes& attributes);
    // Finds web addresses in the text ("http://...", "https://...", "www....") and makes them links.
    bool detectsLinks() const { return m_detectsLinks; }
    void setDetectsLinks(bool detects);
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing);

    // `range` in UTF-16 units of the text.
    void addLinkToURL(const std::string& url, NSRange range);
    // The explicit links, then the detected ones.
    std::vector<Link> links() const;

    // The link under a point of the label (its own coordinates).
    std::optional<Link> linkAtPoint(CGPoint point) const;
    bool containsLinkAtPoint(CGPoint point) const { return linkAtPoint(point).has_value(); }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    void detect();
    void rebuild();
    std::optional<size_t> characterIndexAtPoint(CGPoint point) const;

    NSAttributedString m_base;
    std::vector<Link> m_links;
    std::vector<Link> m_detectedLinks;
    NSAttributes m_linkAttributes;
    NSAttributes m_activeLinkAttributes;
    bool m_detectsLinks = false;
    double m_lineSpacing = 0;
    std::optional<Link> m_activeLink;
    bool m_forwarding = false;
    std::weak_ptr<LinkLabelDelegate> m_delegate;
};
