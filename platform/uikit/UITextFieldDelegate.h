#pragma once

#include "NSRange.h"

#include <string>

class UITextField;

// What a text field asks and tells its delegate; every operation is optional.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField* textField)
    {
        (void)textField;
        return true;
    }
    virtual void textFieldDidBeginEditing(UITextField* textField) { (void)textField; }
    virtual bool textFieldShouldEndEditing(UITextField* textField)
    {
        (void)textField;
        return true;
    }
    virtual void textFieldDidEndEditing(UITextField* textField) { (void)textField; }
    // Typed text is about to replace `range` (UTF-16 units) of the text; false refuses it.
    virtual bool shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                               const std::string& replacementString)
    {
        (void)textField;
        (void)range;
        (void)replacementString;
        return true;
    }
    virtual bool textFieldShouldClear(UITextField* textField)
    {
        (void)textField;
        return true;
    }
    virtual bool textFieldShouldReturn(UITextField* textField)
    {
        (void)textField;
        return true;
    }
};
