#pragma once

#include "UIControl.h"
#include "UIFont.h"
#include "UIGeometry.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImage;
class UILabel;
class UITextField;
class UITextFieldDelegate;

// Factories of labels, buttons and text fields in the application's usual style. Each returns a
// new view that the caller adds.
class UITool {
public:
    UITool() = delete;

    // Label: the frame; the font and text colour only when given.
    static std::shared_ptr<UILabel> labelWithFrame(CGRect frame, std::optional<UIFont> font);
    static std::shared_ptr<UILabel> labelWithFrame(CGRect frame, std::optional<UIFont> font,
                                                   std::optional<UIColor> textColor);

    // Custom-type buttons with a background colour or a normal-state background picture.
    static std::shared_ptr<UIButton> buttonWithFrame(CGRect frame, const UIColor& backgroundColor);
    static std::shared_ptr<UIButton> buttonWithFrame(CGRect frame, std::shared_ptr<UIImage> normalStateBackgroundImage);
    // A button without a frame: yellow title RGB(255,240,0) (normal and highlighted), system font of
    // floor(W / 375 * 14) points, the named background picture (normal and highlighted) when a
    // name is given, and `action` on touch-up inside when given.
    static std::shared_ptr<UIButton> buttonWithNormalStateBackgroundImageName(const std::string& imageName,
                                                                              UIControl::Action action);

    // Plain text field: the frame; placeholder and delegate only when given.
    static std::shared_ptr<UITextField> textFieldWithFrame(CGRect frame, const std::string& placeholder);
    static std::shared_ptr<UITextField> textFieldWithFrame(CGRect frame, const std::string& placeholder,
                                                           std::weak_ptr<UITextFieldDelegate> delegate);
};
