#pragma once

#include "UIViewController.h"

#include <memory>
#include <string>

class UILabel;
class UITextField;

// A plain screen of the demonstration that stands in for the real frame: a heading, a picture,
// a few lines of text, a text field, a button that pushes the next screen and one that shows
// an alert. `depth` 0 is a tab's root; deeper screens hide the tab bar.
class DemoViewController : public UIViewController {
public:
    DemoViewController(std::string tabTitle, int depth);

    void viewDidLoad() override;
    const char* typeName() const override { return "DemoViewController"; }

    const std::shared_ptr<UITextField>& cityField() const { return m_cityField; }

private:
    void pushNext();
    void showAlert();

    std::string m_tabTitle;
    int m_depth;
    std::shared_ptr<UILabel> m_answerLabel;
    std::shared_ptr<UITextField> m_cityField;
};
