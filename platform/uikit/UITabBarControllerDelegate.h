#pragma once

class UITabBarController;
class UIViewController;

// What a tab bar controller asks and tells its delegate when the user taps a tab; every
// operation is optional. Selecting a tab in code asks nothing.
class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(UITabBarController* tabBarController, UIViewController* viewController)
    {
        (void)tabBarController;
        (void)viewController;
        return true;
    }
    virtual void didSelectViewController(UITabBarController* tabBarController, UIViewController* viewController)
    {
        (void)tabBarController;
        (void)viewController;
    }
};
