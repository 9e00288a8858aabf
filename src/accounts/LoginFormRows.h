#pragma once

#include "UIControl.h"
#include "UIGeometry.h"
#include "UITextInputTraits.h"

#include <memory>
#include <string>
#include <vector>

class PYLTextField;
class UIButton;
class UITextFieldDelegate;
class UIView;

// One input row of the sign-in flow's forms.
struct LoginFieldRow {
    std::string icon; // the left icon's picture; "" for none
    std::string placeholder;
    long tag = 0;
    UIKeyboardType keyboard = UIKeyboardType::Default;
    bool secure = false;
    long limit = 0; // 0: the field's default
};

// The rows of the sign-in flow's forms: a styled limited field (font 15 scaled by width, white text,
// placeholder white at alpha 0.6, the icon at its left) 51 units from each side and 20 points high,
// the first row's top at a given height and each next one 57 units lower, a white line 1 point high
// 4 points under each field; the code row's line is shortened and the code button ("获取验证码",
// 73 by 32 units) stands at its right end, its bottom level with the line's bottom.
namespace LoginFormRows {

struct Row {
    std::shared_ptr<PYLTextField> field;
    std::shared_ptr<UIView> line;
};

struct Form {
    std::vector<Row> rows;
    std::shared_ptr<UIButton> codeButton; // nullptr without a code row
    // The bottom of the last field.
    double bottom = 0;
};

// The width of a full field: the screen less 51 units on each side.
double fieldWidth();
// The frame of the field of row `index` under a first row at `firstTop` design units.
CGRect fieldFrame(double firstTop, long index);

// Adds one field at `frame` with its line `lineWidth` wide (the field's width when 0).
Row addRow(UIView& view, const LoginFieldRow& row, CGRect frame, std::weak_ptr<UITextFieldDelegate> delegate,
           double lineWidth = 0);
// Adds `rows` from `firstTop` down; the row at `codeRow` (none when -1) gets a line `codeLineWidth`
// wide and the code button, which calls `codeAction`.
Form addRows(UIView& view, const std::vector<LoginFieldRow>& rows, double firstTop,
             std::weak_ptr<UITextFieldDelegate> delegate, long codeRow = -1, double codeLineWidth = 0,
             UIControl::Action codeAction = nullptr);

} // namespace LoginFormRows
