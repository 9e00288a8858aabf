/*
 * Joins two strings into one attributed text, each run with its own colour and nothing inserted
 * between them.
 */
#include "ui/TwoToneText.h"

NSAttributedString TwoToneText::make(const std::string& caption, const UIColor& captionColor, const std::string& value,
                                     const UIColor& valueColor)
{
    NSAttributes first;
    first.foregroundColor = captionColor;
    NSAttributes second;
    second.foregroundColor = valueColor;
    NSAttributedString text(caption, first);
    text.appendString(value, second);
    return text;
}
