#pragma once

#include "NSIndexPath.h"
#include "UITableViewCell.h"
#include "UITextFieldDelegate.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;
class UITextField;

// Told a form row's text when its field ends editing (not while typing).
class EditInfoTableViewCellDelegate {
public:
    virtual ~EditInfoTableViewCellDelegate() = default;
    virtual void textChanges(const std::string& text, const NSIndexPath& indexPath) = 0;
};

// A row of the traveller and address forms: a title and either a text field (edit type 0) or a
// blue value with an arrow (edit type 1), over a thin bottom line.
class EditInfoTableViewCell : public UITableViewCell, public UITextFieldDelegate {
public:
    enum EditType : long { kField = 0, kValue = 1 };

    static std::shared_ptr<EditInfoTableViewCell> create(long editType, const NSIndexPath& indexPath);
    EditInfoTableViewCell(long editType, const NSIndexPath& indexPath);

    long editType() const { return m_editType; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    const std::shared_ptr<UILabel>& descriptionLabel() const { return m_descriptionLabel; }
    const std::shared_ptr<UITextField>& contentTextField() const { return m_contentTextField; }
    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }
    void setDelegate(std::weak_ptr<EditInfoTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    // UITextFieldDelegate
    void textFieldDidEndEditing(UITextField* textField) override;

private:
    long m_editType;
    NSIndexPath m_indexPath;
    std::weak_ptr<EditInfoTableViewCellDelegate> m_delegate;
    std::shared_ptr<UILabel> m_descriptionLabel;
    std::shared_ptr<UITextField> m_contentTextField;
    std::shared_ptr<UILabel> m_contentLabel;
    std::shared_ptr<UIImageView> m_rightImageView;
    std::shared_ptr<UIView> m_lineView;
};
