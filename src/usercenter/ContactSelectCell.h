/*
 * Declares a passenger row and the delegate interface that hears its two buttons. The owner
 * supplies the traveller, the index path, the check state and the delegate separately, and the row
 * hands that index path back with each tap it reports.
 */
#pragma once

#include "NSIndexPath.h"
#include "UITableViewCell.h"
#include "usercenter/CommonVisitorInfoModel.h"

#include <memory>

class UIButton;
class UILabel;

// Told what a passenger row's buttons did.
class ContactSelectCellDelegate {
public:
    virtual ~ContactSelectCellDelegate() = default;
    // The empty bodies let a delegate override only the callbacks it needs.
    virtual void editVisitorInfoAtIndexPath(const NSIndexPath& indexPath) { (void)indexPath; }
    virtual void selectContactAtIndexpath(const NSIndexPath& indexPath, bool isSelect)
    {
        (void)indexPath;
        (void)isSelect;
    }
};

// A traveller in the passenger picker: a check button, the name, the certificate (shown whole) and
// an edit button.
class ContactSelectCell : public UITableViewCell {
public:
    // CommonVisitorTableViewCell uses the same string, so the two row types must not share a reuse
    // pool in one table.
    static constexpr const char* kReuseIdentifier = "kVisitorTableViewCellIdentifier";

    ContactSelectCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setVisitor(const CommonVisitorInfoModel& visitor);
    // Set this whenever the row is given to another position; otherwise taps report the old one.
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setDelegate(std::weak_ptr<ContactSelectCellDelegate> delegate) { m_delegate = std::move(delegate); }
    // Shows the chosen state without telling anyone.
    void changeBtnImageWothIsSelect(bool selected);

    const std::shared_ptr<UIButton>& selectBtn() const { return m_selectBtn; }
    const std::shared_ptr<UIButton>& editButton() const { return m_editButton; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& cardLabel() const { return m_cardLabel; }

private:
    static ContactSelectCell* owningCell(UIView* view);

    NSIndexPath m_indexPath{0, 0};
    // Weak, so a row never keeps its delegate alive, and taps after the delegate is gone do
    // nothing.
    std::weak_ptr<ContactSelectCellDelegate> m_delegate;
    std::shared_ptr<UIButton> m_selectBtn;
    std::shared_ptr<UIButton> m_editButton;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_cardLabel;
    std::shared_ptr<UIView> m_lineView;
};
