#pragma once

#include "UICollectionReusableView.h"

#include <memory>

// One item of a collection view: a content view for the item's subviews, a background and a
// selected background shown while the item is highlighted or selected.
class UICollectionViewCell : public UICollectionReusableView {
public:
    static std::shared_ptr<UICollectionViewCell> create(CGRect frame = CGRectZero);
    explicit UICollectionViewCell(CGRect frame = CGRectZero);

    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIView>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void updateSelectionBackground();

    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
};
