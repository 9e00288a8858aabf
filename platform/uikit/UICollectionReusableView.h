#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UICollectionViewLayoutAttributes;

// A view a collection view places from layout attributes and reuses by identifier: the base of
// cells and of headers and footers.
class UICollectionReusableView : public UIView {
public:
    static std::shared_ptr<UICollectionReusableView> create(CGRect frame = CGRectZero);
    explicit UICollectionReusableView(CGRect frame = CGRectZero);

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const std::string& identifier) { m_reuseIdentifier = identifier; }

    // Called before the collection view hands the view out again from its reuse queue.
    virtual void prepareForReuse() {}
    // Takes the frame, transparency and visibility the layout gave it.
    virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes);

private:
    std::string m_reuseIdentifier;
};
