#pragma once

#include "NSIndexPath.h"
#include "UITableViewCell.h"

#include <memory>

class BaseEditTableViewCell;
class UIButton;

// Told that a row's delete button was tapped.
class BaseEditTableViewCellDelegate {
public:
    virtual ~BaseEditTableViewCellDelegate() = default;
    virtual void editTableViewCell(BaseEditTableViewCell* cell, const NSIndexPath& indexPath)
    {
        (void)cell;
        (void)indexPath;
    }
};

// A list row whose white content view a left swipe slides 60 points to the left, uncovering a red
// "删除" button; a right swipe slides it back. The screen decides what a delete does.
class BaseEditTableViewCell : public UITableViewCell {
public:
    static constexpr double kDeleteWidth = 60;
    static constexpr double kSlideDuration = 0.3;

    BaseEditTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UIView>& customContentView() const { return m_customContentView; }
    const std::shared_ptr<UIButton>& deleteButton() const { return m_deleteButton; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }
    long editStatus() const { return m_editStatus; }
    std::shared_ptr<BaseEditTableViewCellDelegate> baseDelegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<BaseEditTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    // Lays the row out for `height`: the delete button at the right end, the content view at x = 0.
    void updateCellWithHeight(double height);
    // Slides the content view back to x = 0 (animated); the edit status stays.
    void resetCustomContentViewPosition();
    void setSelected(bool selected, bool animated) override;

private:
    void handleSwipe(bool left);
    void deleteClicked();
    void slideTo(double x);
    // The row that holds a view of its own (nothing for another view).
    static BaseEditTableViewCell* owningRow(UIView* view);

    std::shared_ptr<UIView> m_customContentView;
    std::shared_ptr<UIButton> m_deleteButton;
    NSIndexPath m_indexPath{0, 0};
    long m_editStatus = 0;
    std::weak_ptr<BaseEditTableViewCellDelegate> m_delegate;
};
