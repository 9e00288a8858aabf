#pragma once

#include <string>

class PersonUserNameViewController;

// Told the nickname that the server saved.
class PersonUserNameViewControllerDelegate {
public:
    virtual ~PersonUserNameViewControllerDelegate() = default;
    virtual void personUserNameViewController(PersonUserNameViewController* editor, const std::string& name)
    {
        (void)editor;
        (void)name;
    }
};
