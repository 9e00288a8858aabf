/*
 * Lays out one form row and reports its text. The edit type given at construction decides which
 * content view exists: a text field, or a label with an arrow, the other staying null. When the
 * field ends editing, the cell passes the text and its own index path to its delegate, which uses
 * the path to tell which value changed.
 */
#include "usercenter/EditInfoTableViewCell.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITextField.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

std::shared_ptr<EditInfoTableViewCell> EditInfoTableViewCell::create(long editType, const NSIndexPath& indexPath)
{
    auto cell = std::make_shared<EditInfoTableViewCell>(editType, indexPath);
    // The field's delegate is set here and not in the constructor, because a weak reference to the
    // cell needs a shared_ptr that already owns it. Value rows have no field to connect.
    if (cell->m_contentTextField)
        cell->m_contentTextField->setDelegate(weakSelf(cell.get()));
    return cell;
}

EditInfoTableViewCell::EditInfoTableViewCell(long editType, const NSIndexPath& indexPath)
    : UITableViewCell(UITableViewCellStyle::Default, ""), m_editType(editType), m_indexPath(indexPath)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const double W = DesignSpace::screenWidth();
    const double rowHeight = x(40);
    const UIFont font = UIFont::systemFontOfSize(x(14));
    const double lineHeight = std::ceil(font.lineHeight());
    m_descriptionLabel =
        ViewFactory::label(CGRectMake(20, (rowHeight - lineHeight) / 2, 100, lineHeight), {font, Palette::textMain()});
    contentView()->addSubview(m_descriptionLabel);
    if (editType == kField) {
        m_contentTextField = ViewFactory::textField(CGRectMake(20 + 100 + 10, 0, 200, rowHeight));
        m_contentTextField->setFont(font);
        m_contentTextField->setTextColor(Palette::textMain());
        contentView()->addSubview(m_contentTextField);
    } else {
        m_contentLabel = ViewFactory::label(CGRectMake(W - x(30) - 200, 0, 200, rowHeight),
                                            {font, Palette::themeBlue(), NSTextAlignment::Right});
        contentView()->addSubview(m_contentLabel);
        auto arrow = UIImage::imageNamed("userCenter_commonArrow");
        // Without the image the arrow's place is still reserved, using a 7 by 12 size.
        const CGSize size = arrow ? arrow->size() : CGSizeMake(7, 12);
        m_rightImageView = UIImageView::create(
            CGRectMake(W - x(14) - size.width, (rowHeight - size.height) / 2, size.width, size.height));
        m_rightImageView->setImage(arrow);
        contentView()->addSubview(m_rightImageView);
    }
    m_lineView = UIView::create(CGRectMake(x(10), rowHeight - 1, W - 2 * x(10), 1));
    m_lineView->setBackgroundColor(Palette::lineGrey());
    contentView()->addSubview(m_lineView);
}

void EditInfoTableViewCell::textFieldDidEndEditing(UITextField* textField)
{
    // The delegate is held weakly, so an edit that ends after the form is gone is dropped.
    if (auto delegate = m_delegate.lock(); delegate && textField)
        delegate->textChanges(textField->text(), m_indexPath);
}
