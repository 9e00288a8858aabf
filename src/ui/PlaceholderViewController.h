#pragma once

#include "ui/BaseViewController.h"

#include <string>

// A screen whose subsystem is not built yet: its title and a line saying it is coming. The later
// screens of the tab frame and the result page derive from it under their real class names.
class PlaceholderViewController : public BaseViewController {
public:
    explicit PlaceholderViewController(std::string screenTitle);

    void viewDidLoad() override;
    const char* typeName() const override { return "PlaceholderViewController"; }

    const std::string& screenTitle() const { return m_screenTitle; }

protected:
    // The text under the title (subclasses show their state in it).
    virtual std::string caption() const;
    void refreshCaption();

private:
    std::string m_screenTitle;
    std::shared_ptr<class UILabel> m_caption;
};
