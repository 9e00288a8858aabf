#pragma once

#include <string>

// A font: family, size in points and weight ("Noto Sans CJK SC" for the system font). A plain value: copy it freely.
// No font is smaller than 9 points, however a screen scales its sizes down, so text stays legible
// on the smallest phone.
class UIFont {
public:
    static constexpr double kSmallestPointSize = 9;
    UIFont(); // the system font at 17 points

    static UIFont systemFontOfSize(double pointSize);
    static UIFont boldSystemFontOfSize(double pointSize);
    // "Helvetica-Bold", "PingFangSC-Regular", ...: the family is mapped to the CJK font when the
    // system has no such face; a "-Bold"/"-Medium"/"-Semibold" suffix gives the bold weight.
    static UIFont fontWithName(const std::string& name, double pointSize);
    static std::string systemFamily(); // "Noto Sans CJK SC"

    UIFont fontWithSize(double pointSize) const;

    const std::string& fontName() const { return m_name; }
    const std::string& familyName() const { return m_family; }
    double pointSize() const { return m_pointSize; }
    bool isBold() const { return m_bold; }

    // Metrics of the face, in points.
    double lineHeight() const;
    double ascender() const;
    double descender() const; // negative, as on the phone

    bool operator==(const UIFont& other) const;
    bool operator!=(const UIFont& other) const { return !(*this == other); }

private:
    UIFont(std::string name, std::string family, double pointSize, bool bold);
    std::string m_name;
    std::string m_family;
    double m_pointSize = 17;
    bool m_bold = false;
};
