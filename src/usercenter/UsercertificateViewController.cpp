/*
 * Builds a form of three rows (name, certificate type, number) and turns it into one request that
 * binds or changes a certificate. The members filled by create become views in viewDidLoad; a scan
 * or the type sheet later writes into those same views. The chosen type is held twice, as
 * m_typeIndex and as the text of m_contentLabel, and the two must agree: the number check uses the
 * index, the request takes its code from the text. Confirming reads the fields, checks them and
 * sends them, and the reply ends in saved.
 */
#include "usercenter/UsercertificateViewController.h"

#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "common/NXValidators.h"
#include "scan/CameraViewController.h"
#include "scan/CertificateType.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"
#include "usercenter/ProfileCertificateKinds.h"
#include "usercenter/UserInfoCore.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

// Stands for "no number" in Input::bound: create turns it into an empty text, so it does not reach
// the number field.
constexpr const char* kUnboundText = "未绑定";

// The parameter top is the upper edge of the row. The label, 15 high, is centred in a row of
// y(40): if that came to 40, it would start 12.5 below top. buildPanel takes the same y(40) as its
// row height, so the two must change together.
std::shared_ptr<UILabel> certificateRowTitle(double top, const std::string& text)
{
    return ViewFactory::label(CGRectMake(x(19), top + (y(40) - 15) / 2, x(75), 15),
                              {UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)), Palette::textMain()}, text);
}

std::shared_ptr<PYLTextField> certificateRowField(CGRect frame, const std::string& placeholder, long limit)
{
    auto field = PYLTextField::create(frame);
    field->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    field->setTextColor(Palette::textMain());
    field->setPlaceholder(placeholder);
    field->setLimitCount(limit);
    return field;
}

} // namespace

std::shared_ptr<UsercertificateViewController> UsercertificateViewController::create(Input input)
{
    auto screen = std::make_shared<UsercertificateViewController>();
    screen->m_titleName = std::move(input.subject);
    screen->m_emailOrPhone = input.bound == kUnboundText ? "" : std::move(input.bound);
    screen->m_cardType = std::move(input.cardType);
    screen->m_realName = std::move(input.realName);
    screen->m_userPhone = std::move(input.userPhone);
    screen->m_canChooseType = input.canChooseType;
    // Built from the members, because input has been moved from by now. With the subject "证件号", an
    // unbound number gives "绑定证件号" and a bound one "修改证件号". sureButtonDidClick compares this text
    // to choose its request, so new wording here must be carried over there.
    screen->setTitle((screen->m_emailOrPhone.empty() ? "绑定" : "修改") + screen->m_titleName);
    return screen;
}

NavigationBarStyle UsercertificateViewController::navigationBarStyle() const
{
    return NavigationBarStyle::opaque(Palette::loginBlue());
}

void UsercertificateViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(barButtonItemWithImageName(
        "guarantee_addInsurance_scan", weakAction(this, &UsercertificateViewController::sweepItemDidClick)));
    view()->setBackgroundColor(Palette::separatorGrey());
    // Must come before buildPanel, which looks up the type name to show with this index.
    m_typeIndex = ProfileCertificateKinds::indexOfCode(m_cardType);
    buildPanel();
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    m_sureButton = ViewFactory::button(
        CGRectMake(0, H - y(40) - Metrics::kTopBarsHeight, W, y(40)),
        [] {
            auto style = ViewFactory::textButton("确定", UIColor::whiteColor(), 15);
            style.backgroundColor = Palette::themeBlue();
            return style;
        }(),
        weakAction(this, &UsercertificateViewController::sureButtonDidClick));
    view()->addSubview(m_sureButton);
    view()->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &UsercertificateViewController::endViewEdting)));
}

void UsercertificateViewController::buildPanel()
{
    const double W = DesignSpace::screenWidth();
    const double rowHeight = y(40);
    auto panel = UIView::create(CGRectMake(0, 0, W, rowHeight * 3));
    panel->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(panel);
    for (int row = 0; row < 3; ++row) {
        // Each line fills the last half point of its row: with rows of 40 they would start at
        // 39.5, 79.5 and 119.5.
        auto line = UIView::create(CGRectMake(0, rowHeight * (row + 1) - 0.5, W, 0.5));
        line->setBackgroundColor(Palette::separatorGrey());
        panel->addSubview(line);
    }
    // The right edge of the titles, which certificateRowTitle places at x(19) with a width of
    // x(75).
    const double fieldLeft = x(19) + x(75);

    panel->addSubview(certificateRowTitle(0, "姓名"));
    m_userNameTetFiled = certificateRowField(CGRectMake(fieldLeft, 0, x(143), rowHeight), "请填写您的真实姓名", 16);
    if (!NXText::isBlankString(m_realName))
        m_userNameTetFiled->setText(m_realName);
    panel->addSubview(m_userNameTetFiled);

    panel->addSubview(certificateRowTitle(rowHeight, "证件类型"));
    auto arrow = UIImageView::create(CGRectMake(W - x(19) - 7, rowHeight + (rowHeight - 12) / 2, 7, 12));
    arrow->setImage(UIImage::imageNamed("userCenter_rightIcon"));
    arrow->setHidden(!m_canChooseType);
    panel->addSubview(arrow);
    // Placed from the right edge inwards: margin x(19), arrow 7, gap x(20), then the label's
    // x(120). The label keeps this place when the arrow is hidden.
    m_contentLabel = ViewFactory::label(
        CGRectMake(W - x(19) - 7 - x(20) - x(120), rowHeight + (rowHeight - 15) / 2, x(120), 15),
        {UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)), Palette::themeBlue(), NSTextAlignment::Right},
        ProfileCertificateKinds::all()[m_typeIndex].name);
    panel->addSubview(m_contentLabel);
    // The button has no title or image and spans the whole second row. Being added after the arrow
    // and the label, it lies above them and takes a touch anywhere in the row. When the type is
    // fixed, m_chooseBtn stays null.
    if (m_canChooseType) {
        m_chooseBtn = UIButton::create(CGRectMake(0, rowHeight, W, rowHeight));
        m_chooseBtn->addTarget(weakAction(this, &UsercertificateViewController::chooseBtnDidClick),
                               UIControlEventTouchUpInside);
        panel->addSubview(m_chooseBtn);
    }

    panel->addSubview(certificateRowTitle(rowHeight * 2, "证件号"));
    m_carTextFiled =
        certificateRowField(CGRectMake(fieldLeft, rowHeight * 2, x(180), rowHeight), "与证件类型一致,必填", 20);
    m_carTextFiled->setText(m_emailOrPhone);
    panel->addSubview(m_carTextFiled);
}

void UsercertificateViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

void UsercertificateViewController::endViewEdting()
{
    view()->endEditing(true);
}

// The sheet lists the names in the order of all(), so the position it reports to commonSheetView
// is also an index into all(). It is added to the key window, not to this view, so that it lies
// over the navigation bar too; without a key window nothing opens.
void UsercertificateViewController::chooseBtnDidClick()
{
    endViewEdting();
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    std::vector<std::string> names;
    for (const auto& kind : ProfileCertificateKinds::all())
        names.emplace_back(kind.name);
    auto sheet = CommonSheetView::create(UIScreen::mainScreen().bounds(), names,
                                         ProfileCertificateKinds::all()[m_typeIndex].name);
    sheet->setDelegate(weakSelf(this));
    window->addSubview(sheet);
}

void UsercertificateViewController::commonSheetView(CommonSheetView*, long selectedResult)
{
    // A negative value is tested before the cast, which would turn it into a huge size_t. If there
    // were four kinds, 0 to 3 would pass, while -1 or 4 would keep the earlier choice.
    if (selectedResult < 0 || static_cast<size_t>(selectedResult) >= ProfileCertificateKinds::all().size())
        return;
    m_typeIndex = static_cast<size_t>(selectedResult);
    m_contentLabel->setText(ProfileCertificateKinds::all()[m_typeIndex].name);
}

// The camera is set up for the type chosen at this moment, so the type has to be picked before
// scanning. The result comes back through scanResultWithDictionary, which leaves the type alone.
void UsercertificateViewController::sweepItemDidClick()
{
    const auto& kind = ProfileCertificateKinds::all()[m_typeIndex];
    auto camera = CameraViewController::create(
        {.certificate = std::make_shared<CertificateType>(kind.name, kind.scanTypeCode, kind.scanCount)});
    camera->setDelegate(weakSelf(this));
    if (auto navigation = navigationController())
        navigation->pushViewController(camera, true);
}

void UsercertificateViewController::scanResultWithDictionary(const nlohmann::json& dictionary)
{
    if (!dictionary.is_object())
        return;
    // The two entries are independent: one that is absent or not a string leaves its field as the
    // user typed it. The is_string test matters because get would throw on another JSON type.
    if (auto name = dictionary.find("姓名"); name != dictionary.end() && name->is_string())
        m_userNameTetFiled->setText(name->get<std::string>());
    if (auto number = dictionary.find("证件号"); number != dictionary.end() && number->is_string())
        m_carTextFiled->setText(number->get<std::string>());
}

void UsercertificateViewController::sureButtonDidClick()
{
    endViewEdting();
    const std::string name = m_userNameTetFiled->text();
    const std::string number = m_carTextFiled->text();
    // The first failed check shows its message and ends the attempt. Blank comes before malformed
    // for each field, so an empty field gets the request to fill it in.
    if (NXText::isBlankString(name))
        return promptMessage("请填写您的真实姓名");
    if (!NXValidators::checkUerRealName(name))
        return promptMessage("请填写正确的姓名");
    if (NXText::isBlankString(number))
        return promptMessage("请填写证件号");
    if (!ProfileCertificateKinds::checkCardWithCardType(m_typeIndex, number))
        return promptMessage("请填写正确的证件号");
    const std::string code = ProfileCertificateKinds::codeOfName(m_contentLabel->text());
    const auto user = AccountManager::signedInUser();
    if (!user)
        return promptMessage("请先登录");
    // The values just checked go along to saved, so the delegate hears what was sent even if the
    // fields are edited before the reply. Number comes before name here but after it in both
    // requests; all are strings, so the compiler would not notice a swap.
    auto done = answer<Done>(weakAction(this, &UsercertificateViewController::saved, number, name, code));
    if (title() == "绑定证件号")
        UserInfoCore::updateCredentianlsNoWithUserId(user->userId.value_or(""), user->userRole(), "", "", name, number,
                                                     code, done);
    else
        UserInfoCore::reviseCredentianlsNoNewWithUserId(user->userId.value_or(""), name, number, code, done);
}

void UsercertificateViewController::saved(const std::string& number, const std::string& name, const std::string& code)
{
    // The lock keeps the delegate alive during the call. It is told before the pop, so it already
    // has the new values when this screen starts to close.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    delegate->updateUserCardInfoWithCardNo(number, name, code);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
