#pragma once

#include <string>

// Told which declaration document was asked for: "1" to "4".
class DeclareViewDelegate {
public:
    virtual ~DeclareViewDelegate() = default;
    virtual void showDeclareView(const std::string& number) { (void)number; }
};
