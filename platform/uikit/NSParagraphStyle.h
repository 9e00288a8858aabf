#pragma once

enum class NSTextAlignment { Left, Center, Right, Justified, Natural };

enum class NSLineBreakMode {
    ByWordWrapping,
    ByCharWrapping,
    ByClipping,
    ByTruncatingHead,
    ByTruncatingTail,
    ByTruncatingMiddle,
};

// How the lines of a paragraph are laid out (NSParagraphStyleAttributeName).
struct NSParagraphStyle {
    double lineSpacing = 0; // extra points between lines
    double paragraphSpacing = 0;
    NSTextAlignment alignment = NSTextAlignment::Natural;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::ByWordWrapping;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    bool operator==(const NSParagraphStyle&) const = default;
};
