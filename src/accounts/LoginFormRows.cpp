#include "accounts/LoginFormRows.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITextFieldDelegate.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"

using DesignSpace::x;
using DesignSpace::y;

namespace LoginFormRows {

double fieldWidth()
{
    return DesignSpace::screenWidth() - 2 * x(51);
}

CGRect fieldFrame(double firstTop, long index)
{
    return CGRectMake(x(51), y(firstTop) + static_cast<double>(index) * y(57), fieldWidth(), 20);
}

Row addRow(UIView& view, const LoginFieldRow& row, CGRect frame, std::weak_ptr<UITextFieldDelegate> delegate,
           double lineWidth)
{
    auto field = PYLTextField::create(frame, 15, UIColor::whiteColor(), row.placeholder,
                                      UIColor::rgb(255, 255, 255, 0.6), row.icon);
    field->setPlaceholder(row.placeholder);
    field->setTag(row.tag);
    field->setKeyboardType(row.keyboard);
    field->setSecureTextEntry(row.secure);
    if (row.limit > 0)
        field->setLimitCount(row.limit);
    field->setDelegate(std::move(delegate));
    view.addSubview(field);
    auto line = UIView::create(
        CGRectMake(frame.origin.x, CGRectGetMaxY(frame) + 4, lineWidth > 0 ? lineWidth : frame.size.width, 1));
    line->setBackgroundColor(UIColor::whiteColor());
    view.addSubview(line);
    return {field, line};
}

Form addRows(UIView& view, const std::vector<LoginFieldRow>& rows, double firstTop,
             std::weak_ptr<UITextFieldDelegate> delegate, long codeRow, double codeLineWidth,
             UIControl::Action codeAction)
{
    Form form;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool code = static_cast<long>(i) == codeRow;
        const CGRect frame = fieldFrame(firstTop, static_cast<long>(i));
        form.rows.push_back(addRow(view, rows[i], frame, delegate, code ? codeLineWidth : 0));
        form.bottom = CGRectGetMaxY(frame);
        if (!code)
            continue;
        const CGRect line = form.rows.back().line->frame();
        auto button = UIButton::create(CGRectMake(CGRectGetMaxX(line), CGRectGetMaxY(line) - y(32), x(73), y(32)));
        button->setBackgroundColor(UIColor::whiteColor());
        button->setTitle("获取验证码", UIControlStateNormal);
        button->setTitleColor(UIColor::rgb(21, 156, 235), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(12)));
        if (codeAction)
            button->addTarget(std::move(codeAction), UIControlEventTouchUpInside);
        view.addSubview(button);
        form.codeButton = button;
    }
    return form;
}

} // namespace LoginFormRows
