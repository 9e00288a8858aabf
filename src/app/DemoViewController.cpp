/*
 * Lays out one demonstration screen from top to bottom and reacts to its two buttons. The
 * constructor settles the title and tab bar from the depth, and viewDidLoad builds the views with
 * helpers that draw the banner and style labels and buttons. The buttons lead to pushNext, which
 * opens the same class one level deeper, or to showAlert, which writes the chosen answer into the
 * label at the bottom. That label is made in viewDidLoad, so it exists before a tap can need it.
 */
#include "app/DemoViewController.h"

#include "UIAlertController.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITextField.h"

#include "CairoBridge.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace {

const UIColor& themeBlue()
{
    static const UIColor colour = UIColor::rgb(50, 169, 225);
    return colour;
}

// A banner picture drawn in code: a blue card with a sun, hills and a plane's track.
std::shared_ptr<UIImage> bannerPicture(double width, double height)
{
    // Drawing uses points while the surface has twice as many pixels each way: 343 x 144 points
    // give 686 x 288 pixels. Positions are fractions of width and height, so the scene stretches
    // with the banner, but line width and dashes stay fixed.
    const double scale = 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width * scale),
                                                          static_cast<int>(height * scale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 50 / 255.0, 169 / 255.0, 225 / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 170 / 255.0, 222 / 255.0, 245 / 255.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the gradient, so the local one can go as soon as the
    // paint is done.
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 1, 0.85, 0.35);
    cairo_arc(cr, width * 0.8, height * 0.3, height * 0.14, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.36, 0.7, 0.45);
    cairo_move_to(cr, 0, height);
    cairo_curve_to(cr, width * 0.25, height * 0.55, width * 0.45, height * 0.6, width * 0.6, height * 0.85);
    cairo_curve_to(cr, width * 0.75, height * 0.65, width * 0.9, height * 0.7, width, height * 0.8);
    cairo_line_to(cr, width, height);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2);
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, width * 0.08, height * 0.7);
    cairo_curve_to(cr, width * 0.3, height * 0.2, width * 0.5, height * 0.15, width * 0.62, height * 0.3);
    cairo_stroke(cr);
    cairo_destroy(cr);
    auto image = UIImageWithSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

std::shared_ptr<UILabel> makeLabel(CGRect frame, const std::string& text, const UIFont& font, const UIColor& colour)
{
    auto label = UILabel::create(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<UIButton> makeButton(CGRect frame, const std::string& title, bool filled)
{
    auto button = UIButton::create(frame);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    button->layer()->setCornerRadius(6);
    button->setClipsToBounds(true);
    // Both styles dim the title while pressed: white to 60% opacity on the filled button, blue to
    // 40% on the outlined one.
    if (filled) {
        button->setBackgroundColor(themeBlue());
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::colorWithWhite(1, 0.6), UIControlStateHighlighted);
    } else {
        button->setBackgroundColor(UIColor::whiteColor());
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(themeBlue());
        button->setTitleColor(themeBlue(), UIControlStateNormal);
        button->setTitleColor(themeBlue().colorWithAlphaComponent(0.4), UIControlStateHighlighted);
    }
    return button;
}

} // namespace

DemoViewController::DemoViewController(std::string tabTitle, int depth)
    : m_tabTitle(std::move(tabTitle)), m_depth(depth)
{
    // Reads m_tabTitle because the parameter has already been moved from. Depth counts from 0 but
    // pages from 1, so depth 1 under 商城 gives "商城 · 第2页".
    setTitle(depth == 0 ? m_tabTitle : m_tabTitle + " · 第" + std::to_string(depth + 1) + "页");
    setHidesBottomBarWhenPushed(depth > 0);
}

void DemoViewController::viewDidLoad()
{
    const auto& root = view();
    root->setBackgroundColor(UIColor::rgb(242, 244, 246));
    const double width = root->bounds().size.width;
    const double margin = 16;
    const double inner = width - 2 * margin;

    auto banner = UIImageView::create(CGRectMake(margin, margin, inner, std::floor(inner * 0.42)));
    banner->setImage(bannerPicture(inner, std::floor(inner * 0.42)));
    banner->layer()->setCornerRadius(8);
    banner->setClipsToBounds(true);
    root->addSubview(banner);
    // y is the top of the next view and moves down by each height plus a gap. On a width of 375
    // points, inner is 343 and the banner is floor(144.06) = 144 high, so it ends at 160 and the
    // heading starts at 176.
    double y = CGRectGetMaxY(banner->frame()) + 16;

    auto heading = makeLabel(CGRectMake(margin, y, inner, 26), m_depth == 0 ? "欢迎使用 Travonix" : "这是推入的页面",
                             UIFont::boldSystemFontOfSize(20), UIColor::rgb(40, 42, 43));
    root->addSubview(heading);
    y += 34;
    const std::string text =
        m_depth == 0 ? "「" + m_tabTitle + "」标签页的演示页面。旅行保险、机票和积分的真实页面会替换这里的内容。"
                     : "从「" + m_tabTitle + "」推入的第 " + std::to_string(m_depth + 1) +
                           " 层页面：底部标签栏已隐藏，左上角可返回，也可以从页面任意处向右滑动返回。";
    auto body =
        makeLabel(CGRectMake(margin, y, inner, 60), text, UIFont::systemFontOfSize(15), UIColor::rgb(93, 93, 93));
    // The first frame's height of 60 is provisional: the label is asked what height the text takes
    // at this width, and rounding up keeps a fraction from cutting the last line.
    body->setFrame(CGRectMake(margin, y, inner, std::ceil(body->sizeThatFits(CGSizeMake(inner, 400)).height)));
    root->addSubview(body);
    y = CGRectGetMaxY(body->frame()) + 16;

    m_cityField = UITextField::create(CGRectMake(margin, y, inner, 40));
    m_cityField->setPlaceholder("输入目的地城市");
    m_cityField->setBorderStyle(UITextBorderStyle::RoundedRect);
    m_cityField->setBackgroundColor(UIColor::whiteColor());
    m_cityField->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    root->addSubview(m_cityField);
    y += 56;

    // The buttons belong to this screen's view, so a strong pointer in their handlers would form a
    // cycle and keep the screen alive. The weak pointer has the UIResponder type, hence the cast
    // back in each handler.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto next = makeButton(CGRectMake(margin, y, inner, 44), "打开下一页", true);
    next->addTarget(
        [weakSelf](UIControl*) {
            if (auto self = std::static_pointer_cast<DemoViewController>(weakSelf.lock()))
                self->pushNext();
        },
        UIControlEventTouchUpInside);
    root->addSubview(next);
    y += 56;

    auto alert = makeButton(CGRectMake(margin, y, inner, 44), "显示提示框", false);
    alert->addTarget(
        [weakSelf](UIControl*) {
            if (auto self = std::static_pointer_cast<DemoViewController>(weakSelf.lock()))
                self->showAlert();
        },
        UIControlEventTouchUpInside);
    root->addSubview(alert);
    y += 56;

    m_answerLabel = makeLabel(CGRectMake(margin, y, inner, 22), "", UIFont::systemFontOfSize(14), themeBlue());
    root->addSubview(m_answerLabel);
}

void DemoViewController::pushNext()
{
    // Outside a navigation stack there is nothing to push onto and the tap does nothing; inside
    // one, the depth rises by one with no upper limit.
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<DemoViewController>(m_tabTitle, m_depth + 1), true);
}

void DemoViewController::showAlert()
{
    auto alert =
        UIAlertController::alertControllerWithTitle("温馨提示", "这是一个演示提示框。", UIAlertControllerStyle::Alert);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // Both actions share this handler, which tells them apart by title, so 确定 shows "你选择了「确定」". If
    // the screen has gone by then, nothing is written.
    auto answer = [weakSelf](UIAlertAction* action) {
        if (auto self = std::static_pointer_cast<DemoViewController>(weakSelf.lock()))
            self->m_answerLabel->setText("你选择了「" + action->title() + "」");
    };
    alert->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel, answer));
    alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default, answer));
    presentViewController(alert, true);
}
