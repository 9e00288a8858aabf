/*
 * Builds the forms' input rows, each a text field with a line under it, and the optional code
 * button. addRow places a single row at a given frame, while addRows stacks several through a
 * ColumnLayout and returns them with the last field's bottom, from which a screen can place what
 * follows. Both go through makeRow, so rows look alike either way.
 */
#include "accounts/LoginFormRows.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITextFieldDelegate.h"
#include "ui/ColumnLayout.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

namespace LoginFormRows {

double fieldWidth()
{
    return DesignSpace::screenWidth() - 2 * x(51);
}

CGRect fieldFrame(double firstTop, long index)
{
    // The step is scaled but the height stays 20 points: index 2 under a first top of 176 lies at
    // 176 + 2 * 57 = 290 design units.
    return CGRectMake(x(51), y(firstTop) + static_cast<double>(index) * y(57), fieldWidth(), 20);
}

namespace {

constexpr double kFieldHeight = 20;
constexpr double kLineGap = 4;
constexpr double kLineHeight = 1;

// A field at `frame` and its line under it, not yet added anywhere.
Row makeRow(const LoginFieldRow& row, CGRect frame, std::weak_ptr<UITextFieldDelegate> delegate, double lineWidth)
{
    auto field =
        PYLTextField::create(frame, 15, UIColor::whiteColor(), row.placeholder, Palette::placeholderWhite(), row.icon);
    field->setPlaceholder(row.placeholder);
    field->setTag(row.tag);
    field->setKeyboardType(row.keyboard);
    field->setSecureTextEntry(row.secure);
    // A limit of 0 must not be passed on, or it would replace the field's own default.
    if (row.limit > 0)
        field->setLimitCount(row.limit);
    field->setDelegate(std::move(delegate));
    auto line = UIView::create(CGRectMake(frame.origin.x, CGRectGetMaxY(frame) + kLineGap,
                                          lineWidth > 0 ? lineWidth : frame.size.width, kLineHeight));
    line->setBackgroundColor(UIColor::whiteColor());
    line->setUserInteractionEnabled(false); // a tap on the line reaches the field
    return {field, line};
}

} // namespace

Row addRow(UIView& view, const LoginFieldRow& row, CGRect frame, std::weak_ptr<UITextFieldDelegate> delegate,
           double lineWidth)
{
    Row made = makeRow(row, frame, std::move(delegate), lineWidth);
    view.addSubview(made.field);
    view.addSubview(made.line);
    return made;
}

Form addRows(UIView& view, const std::vector<LoginFieldRow>& rows, double firstTop,
             std::weak_ptr<UITextFieldDelegate> delegate, long codeRow, double codeLineWidth,
             UIControl::Action codeAction)
{
    Form form;
    // Each row: the field, 4 points lower its line, and the next field one row step under this one.
    ColumnLayout column(view.sharedView(), y(firstTop));
    // What is left of one row step after the field, the gap and the line. With one point to the
    // unit it is 57 - 20 - 4 - 1 = 32, so the tops lie 57 apart, as in fieldFrame.
    const double rowGap = y(57) - kFieldHeight - kLineGap - kLineHeight;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool code = static_cast<long>(i) == codeRow;
        // The top is 0 because the column places the row afterwards. The delegate is copied, not
        // moved, since each further row needs it too.
        Row row =
            makeRow(rows[i], CGRectMake(x(51), 0, fieldWidth(), kFieldHeight), delegate, code ? codeLineWidth : 0);
        column.add(row.field, kFieldHeight, i == 0 ? 0 : rowGap);
        column.add(row.line, kLineHeight, kLineGap);
        form.rows.push_back(row);
        // Read after column.add, when the field has its final place; each pass overwrites it, so
        // the last field's bottom remains.
        form.bottom = CGRectGetMaxY(row.field->frame());
        if (!code)
            continue;
        const CGRect line = form.rows.back().line->frame();
        // A codeLineWidth of fieldWidth() - x(73) makes the button end level with the right edge
        // of the full-width lines.
        auto button = UIButton::create(CGRectMake(CGRectGetMaxX(line), CGRectGetMaxY(line) - y(32), x(73), y(32)));
        button->setBackgroundColor(UIColor::whiteColor());
        button->setTitle("获取验证码", UIControlStateNormal);
        button->setTitleColor(Palette::loginBlue(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(12)));
        // At most one index equals codeRow, so the action is moved from only once.
        if (codeAction)
            button->addTarget(std::move(codeAction), UIControlEventTouchUpInside);
        view.addSubview(button);
        form.codeButton = button;
    }
    return form;
}

} // namespace LoginFormRows
