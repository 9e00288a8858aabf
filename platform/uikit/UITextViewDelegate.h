#pragma once

#include "NSRange.h"

#include <string>

class UITextView;

// What a text view asks and tells its delegate; every operation is optional.
class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(UITextView* textView)
    {
        (void)textView;
        return true;
    }
    virtual void textViewDidBeginEditing(UITextView* textView) { (void)textView; }
    virtual bool textViewShouldEndEditing(UITextView* textView)
    {
        (void)textView;
        return true;
    }
    virtual void textViewDidEndEditing(UITextView* textView) { (void)textView; }
    // Typed text is about to replace `range` (UTF-16 units); false refuses it.
    virtual bool shouldChangeTextInRange(UITextView* textView, NSRange range, const std::string& replacementText)
    {
        (void)textView;
        (void)range;
        (void)replacementText;
        return true;
    }
    virtual void textViewDidChange(UITextView* textView) { (void)textView; }
    virtual void textViewDidChangeSelection(UITextView* textView) { (void)textView; }
};
