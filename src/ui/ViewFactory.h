#pragma once

#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIControl.h"
#include "UIFont.h"
#include "UIGeometry.h"

#include <memory>
#include <optional>
#include <string>

class UIBarButtonItem;
class UIButton;
class UIImage;
class UILabel;
class UITextField;
class UITextFieldDelegate;

// How a label looks; what is not given keeps the label's default.
struct LabelStyle {
    std::optional<UIFont> font;
    std::optional<UIColor> color;
    NSTextAlignment alignment = NSTextAlignment::Left;
    long numberOfLines = 1; // 0: as many as the text needs
};

// How a button looks; what is not given keeps the button's default.
struct ButtonStyle {
    std::string title; // every state's title
    std::optional<UIFont> font;
    std::optional<UIColor> titleColor;            // normal state
    std::optional<UIColor> highlightedTitleColor; // highlighted state
    std::optional<UIColor> disabledTitleColor;    // disabled state
    std::optional<UIColor> backgroundColor;
    std::string backgroundImage;            // normal (and highlighted) state's background picture
    bool backgroundImageHighlighted = true; // the picture for the highlighted state too
    double cornerRadius = 0;
};

// Where a button's picture stands against its title.
enum class ButtonImagePlacement { Top, Bottom, Left, Right };

// The one family that makes the application's labels, buttons and text fields.
namespace ViewFactory {

// The system font of `size` design units, scaled with the screen's width: floor(size * W / 375).
UIFont font(double size);
// The usual body label: the colour, a scaled system font of `size` units, as many lines as needed.
LabelStyle bodyLabel(const UIColor& color, double size, NSTextAlignment alignment = NSTextAlignment::Left);
// A plain button title: the colour and a scaled system font of `size` units.
ButtonStyle textButton(const std::string& title, const UIColor& color, double size);

std::shared_ptr<UILabel> label(CGRect frame, const LabelStyle& style, const std::string& text = {});
std::shared_ptr<UIButton> button(CGRect frame, const ButtonStyle& style, UIControl::Action action = nullptr);
// The bar's back arrow ("air_back_book") in a button `width` points wide, calling `action`.
std::shared_ptr<UIBarButtonItem> backButtonItem(double width, UIControl::Action action);
// A plain text field; the placeholder and delegate only when given.
std::shared_ptr<UITextField> textField(CGRect frame, const std::string& placeholder = {},
                                       std::weak_ptr<UITextFieldDelegate> delegate = {});

// Turns the label's current text into attributed text with a line spacing of floor(n * H / 667)
// and sizes the label to fit. Set the text first.
void setLineSpacing(UILabel& label, double lineSpacing);

// Places the picture against the title by edge insets, from the button's frame size now and the
// picture's `size`: `edge` is the picture's distance from its side of the button, `gap` the room
// between title and picture (for Top and Bottom: the title's distance from the opposite side).
// Top needs a picture: without one it logs "无图片" and changes nothing.
void placeImage(UIButton& button, ButtonImagePlacement placement, CGSize size, float edge, float gap);

// The normal, highlighted and selected states at once: each picture or colour only when given;
// background pictures always (a missing one clears that state's background).
void setImages(UIButton& button, std::shared_ptr<UIImage> normal, std::shared_ptr<UIImage> highlighted,
               std::shared_ptr<UIImage> selected);
void setBackgroundImages(UIButton& button, std::shared_ptr<UIImage> normal, std::shared_ptr<UIImage> highlighted,
                         std::shared_ptr<UIImage> selected);
void setTitleColors(UIButton& button, std::optional<UIColor> normal, std::optional<UIColor> highlighted,
                    std::optional<UIColor> selected);

} // namespace ViewFactory
