#pragma once

class UIAlertView;

// What an alert view tells its delegate; every operation is optional.
class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    // A button was tapped (buttonIndex as the alert numbers its buttons).
    virtual void clickedButtonAtIndex(UIAlertView* alertView, long buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
    // The alert has left the screen.
    virtual void didDismissWithButtonIndex(UIAlertView* alertView, long buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
};
