/*
 * Shows the agreement box beside a sentence with tappable document names. The constructor builds
 * both and marks the links, wire() connects them to this object, and a tapped link reaches the
 * delegate as the host part of its address. The box's state is kept only in the button's selected
 * flag.
 */
#include "orderform/DeclareView.h"

#include "TextUtils.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <utility>

namespace {

// Also the side of the square box: with insets of 10 on each side its image gets 18 by 18 points.
constexpr double kRowHeight = 38;

// The link texts and the addresses that tag them; the address's host is the document number.
constexpr std::pair<const char*, const char*> kLinks[] = {
    {"<投保声明>", "http://1"}, {"<投保须知>", "http://2"}, {"<产品条款>", "http://3"}, {"<客户告知书>", "http://4"}};

} // namespace

std::shared_ptr<DeclareView> DeclareView::create(CGRect frame)
{
    auto row = std::make_shared<DeclareView>(frame);
    // Follows construction because the weak references it hands out need an owning shared pointer.
    row->wire();
    return row;
}

DeclareView::DeclareView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(Palette::separatorGrey());
    m_selectButton = UIButton::create(CGRectMake(0, 0, kRowHeight, kRowHeight));
    m_selectButton->setImageEdgeInsets(UIEdgeInsets{10, 10, 10, 10});
    m_selectButton->setImage(UIImage::imageNamed("guarantee_order_select"), UIControlStateNormal);
    m_selectButton->setImage(UIImage::imageNamed("guarantee_order_selected"), UIControlStateSelected);
    addSubview(m_selectButton);

    m_declareLabel = LinkLabel::create(CGRectMake(kRowHeight, 0, DesignSpace::screenWidth() - kRowHeight, kRowHeight));
    m_declareLabel->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(12)));
    m_declareLabel->setNumberOfLines(0);
    m_declareLabel->setUserInteractionEnabled(true);
    m_declareLabel->setDetectsLinks(true);
    NSAttributes linkStyle;
    linkStyle.underlineStyle = NSUnderlineStyleNone;
    linkStyle.foregroundColor = Palette::linkRed();
    m_declareLabel->setLinkAttributes(linkStyle);
    m_declareLabel->setText(kSentence);
    const std::string sentence = kSentence;
    for (const auto& [text, url] : kLinks) {
        // find() gives a byte offset, while the label's ranges count UTF-16 units, so both the
        // start and the length are converted. The first link follows seven Chinese characters:
        // byte 21 in UTF-8, but range start 7 with length 6. A name missing from the sentence gets
        // no link.
        const size_t at = sentence.find(text);
        if (at != std::string::npos)
            m_declareLabel->addLinkToURL(
                url, NSRange{TextUtils::utf16Length(sentence.substr(0, at)), TextUtils::utf16Length(text)});
    }
    addSubview(m_declareLabel);
}

void DeclareView::wire()
{
    m_selectButton->addTarget(weakAction(this, &DeclareView::handleSelectButtonAction), UIControlEventTouchUpInside);
    m_declareLabel->setDelegate(weakSelf(this));
}

void DeclareView::handleSelectButtonAction()
{
    m_selectButton->setSelected(!m_selectButton->isSelected());
}

void DeclareView::didSelectLinkWithURL(LinkLabel*, const std::string& url)
{
    constexpr std::string_view scheme = "http://";
    std::string host = url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : url;
    if (const size_t slash = host.find('/'); slash != std::string::npos)
        host.erase(slash);
    // The delegate is held weakly; once it is gone, a tap on a link does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->showDeclareView(host);
}
