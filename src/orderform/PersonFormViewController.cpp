/*
 * Supplies the rows, checks and pickers from which a person form is put together. The certificate
 * table has to be built before anything looks up a type, and the rows have to exist before the
 * scan, sheet and check methods run, since most of these use them unguarded. Typed, picked and
 * scanned values all end up in the rows, and `checkedPerson` reads them back from there. For an
 * identity card the birth row is filled from the number while typing, when editing ends and after
 * a scan, and the final check demands that the two agree.
 */
#include "orderform/PersonFormViewController.h"

#include "NSUserDefaults.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScrollView.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"
#include "UITouch.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/NXValidators.h"
#include "orderform/AddedInsuredView.h"
#include "scan/CameraViewController.h"
#include "scan/CertificateType.h"
#include "ui/ColumnLayout.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

std::optional<std::string> PersonFormViewController::birthdayOfIdentityNumber(const std::string& number)
{
    // Fourteen characters guarantee that the eight taken from index 6 are all there.
    if (number.size() < 14)
        return std::nullopt;
    // Only a date part of eight digits that names a real day of a real year.
    const std::string part = number.substr(6, 8);
    // Must come before the `stoi` calls, which throw on text that doesn't start with a number.
    if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int year = std::stoi(part.substr(0, 4));
    const auto day = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(std::stoi(part.substr(4, 2)))) /
                     std::chrono::day(static_cast<unsigned>(std::stoi(part.substr(6, 2))));
    // `ok()` knows month lengths and leap years: "19900307" gives "1990-03-07", while "19900230"
    // and "19901301" give nothing.
    if (year < 1900 || !day.ok())
        return std::nullopt;
    return part.substr(0, 4) + "-" + part.substr(4, 2) + "-" + part.substr(6, 2);
}

std::optional<long> PersonFormViewController::compareYears(const std::string& start, const std::string& end)
{
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    if (std::sscanf(start.c_str(), "%d-%d-%d", &y1, &m1, &d1) != 3 ||
        std::sscanf(end.c_str(), "%d-%d-%d", &y2, &m2, &d2) != 3)
        return std::nullopt;
    long years = y2 - y1;
    // The year difference counts one too many while the anniversary is still ahead: from
    // 2000-05-20 to 2018-05-19 is 18 - 1 = 17, and one day later it is 18.
    if (m2 < m1 || (m2 == m1 && d2 < d1))
        --years;
    return years;
}

double PersonFormViewController::rowHeight()
{
    return std::floor(DesignSpace::screenHeight() / 667 * 40);
}

// The three arrays are parallel: one index stands for the same certificate in each, so index 1 is
// 护照 with code "03". An entry added, removed or moved in one must be changed likewise in the
// others, because the sheet's result and both lookups rely on the position.
void PersonFormViewController::buildCertificateTable()
{
    m_typeArray = {std::make_shared<CertificateType>("二代身份证", CertificateType::kIDCard, 7),
                   std::make_shared<CertificateType>("护照", CertificateType::kPassport, 17),
                   std::make_shared<CertificateType>("港澳通行证", CertificateType::kHongKongMacaoPermit, 9)};
    m_docTypeNameArray = {"二代身份证", "护照", "港澳通行证"};
    m_docTypeArray = {"01", "03", "11"};
    m_certificate = m_typeArray.front();
}

// The name on the row is the stored state; the code is looked up from it each time. A row not
// built yet counts as showing no name.
std::string PersonFormViewController::docTypeCode() const
{
    const std::string shown = m_docTypeRow ? m_docTypeRow->text() : std::string();
    for (size_t i = 0; i < m_docTypeNameArray.size(); ++i)
        if (m_docTypeNameArray[i] == shown)
            return m_docTypeArray[i];
    return m_docTypeArray.front();
}

std::optional<std::string> PersonFormViewController::docTypeName(const std::string& code) const
{
    for (size_t i = 0; i < m_docTypeArray.size(); ++i)
        if (m_docTypeArray[i] == code)
            return m_docTypeNameArray[i];
    return std::nullopt;
}

// The scroll view and the bar share the height left below the top bars: at a screen height of 667
// the bar is 40 high and the scroll view ends where it starts. The content starts out as tall as
// the scroll view itself, so a longer form has to enlarge it.
void PersonFormViewController::buildScrollViewAndBar(UIControl::Action sureAction)
{
    const double W = DesignSpace::screenWidth(), H = DesignSpace::screenHeight();
    const double h = rowHeight();
    view()->setBackgroundColor(Palette::separatorGrey());
    m_scrollView = UIScrollView::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight - h));
    m_scrollView->setBackgroundColor(Palette::separatorGrey());
    m_scrollView->setContentSize(CGSizeMake(W, H - Metrics::kTopBarsHeight - h));
    auto freeArea = UITapGestureRecognizer::create(weakAction(this, &PersonFormViewController::cancleEdit));
    freeArea->setDelegate(weakSelf(this));
    m_scrollView->addGestureRecognizer(freeArea);
    view()->addSubview(m_scrollView);

    m_sureButton = UIButton::create(CGRectMake(0, H - Metrics::kTopBarsHeight - h, W, h));
    m_sureButton->setTitle("确定", UIControlStateNormal);
    m_sureButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_sureButton->titleLabel()->setFont(UIFont::systemFontOfSize(std::floor(H / 667 * 15)));
    m_sureButton->setBackgroundColor(Palette::themeBlue());
    m_sureButton->addTarget(std::move(sureAction), UIControlEventTouchUpInside);
    view()->addSubview(m_sureButton);
}

bool PersonFormViewController::shouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    // Touches on a row or its field are refused here, so a tap on a row reaches that row's own
    // recognizer and does not also end editing.
    return touch && touch->view() == m_scrollView;
}

std::shared_ptr<AddedInsuredView> PersonFormViewController::addRow(ColumnLayout& column, const std::string& title,
                                                                   const std::string& placeholder, bool choice,
                                                                   bool showLine, bool date, long limit)
{
    auto row = AddedInsuredView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), rowHeight()), title, placeholder,
                                        choice, showLine, date);
    row->setCharacterLimit(limit);
    return column.add(row);
}

void PersonFormViewController::watchNumberForBirthday()
{
    // The row keeps this callback, so it captures the form weakly; a strong capture would make
    // form and row keep each other alive. The type is read at each call, so a later change of
    // certificate takes effect without rewiring.
    m_docNoRow->setInterceptionBirthday([weak = weakSelf(this)](const std::string& text) {
        auto self = weak.lock();
        if (!self || !self->m_birthRow || self->m_docTypeRow->text() != kIdentityCardName || text.size() < 18)
            return;
        if (auto birth = birthdayOfIdentityNumber(self->m_docNoRow->text()))
            self->m_birthRow->setText(*birth);
    });
}

void PersonFormViewController::addTapToRow(const std::shared_ptr<AddedInsuredView>& row,
                                           void (PersonFormViewController::*action)())
{
    row->addGestureRecognizer(UITapGestureRecognizer::create(weakAction(this, action)));
}

void PersonFormViewController::setupFormNav(const std::string& title, bool scanButton)
{
    setTitle(title);
    addBackButton();
    if (scanButton) {
        auto scan = UIButton::create(CGRectMake(0, 0, 24, 40));
        scan->setImage(UIImage::imageNamed("guarantee_addInsurance_scan"), UIControlStateNormal);
        // Equal and opposite insets move the icon 12 points to the right without resizing it.
        scan->setImageEdgeInsets({0, 12, 0, -12});
        scan->addTarget(weakAction(this, &PersonFormViewController::handleScanInsuranceAction),
                        UIControlEventTouchUpInside);
        navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithCustomView(scan));
    }
}

void PersonFormViewController::showScanHintOnce()
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The presence of the key is what counts, not its value; once stored, later calls return here.
    if (defaults.objectForKey(kScanHintKey))
        return;
    defaults.setObject("1", kScanHintKey);
    defaults.synchronize();
    auto& application = UIApplication::sharedApplication();
    std::shared_ptr<UIWindow> window = application.delegate() ? application.delegate()->window() : nullptr;
    if (!window)
        window = application.keyWindow();
    if (!window)
        return;
    m_scanHint = UIImageView::create(view()->frame());
    m_scanHint->setImage(UIImage::imageNamed("saomiaotishi"));
    m_scanHint->setUserInteractionEnabled(true);
    m_scanHint->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &PersonFormViewController::hiddenImage)));
    // Added to the window rather than to the form's view, so the hint also lies over the
    // navigation bar.
    window->addSubview(m_scanHint);
}

void PersonFormViewController::hiddenImage()
{
    if (m_scanHint)
        m_scanHint->removeFromSuperview();
    m_scanHint = nullptr;
}

// Also run before the sheet, the picker and the camera open, so the birth row is up to date and
// the keyboard gone by then. The number is used only while its field is being edited and passes
// the full check, so a birth date chosen by hand is not overwritten by later taps elsewhere.
void PersonFormViewController::cancleEdit()
{
    if (m_docNoRow && m_birthRow && m_docNoRow->descField()->isEditing() &&
        NXValidators::checkidentityCardNum(m_docNoRow->text()) && m_docTypeRow->text() == kIdentityCardName) {
        if (auto birth = birthdayOfIdentityNumber(m_docNoRow->text()))
            m_birthRow->setText(*birth);
    }
    view()->endEditing(true);
}

void PersonFormViewController::tapDocTypegesture()
{
    cancleEdit();
    const double W = DesignSpace::screenWidth(), H = DesignSpace::screenHeight();
    // The form's view begins below the top bars, so the negative offset lets the full-height sheet
    // start at the top of the screen.
    auto sheet = CommonSheetView::create(CGRectMake(0, -Metrics::kTopBarsHeight, W, H), m_docTypeNameArray,
                                         m_docTypeRow->text());
    sheet->setDelegate(weakSelf(this));
    view()->addSubview(sheet);
}

void PersonFormViewController::commonSheetView(CommonSheetView*, long selectedResult)
{
    // The index comes from outside and is used on two arrays, so a negative or too large one
    // leaves the choice as it was.
    if (selectedResult < 0 || static_cast<size_t>(selectedResult) >= m_docTypeNameArray.size())
        return;
    m_docTypeRow->setText(m_docTypeNameArray[static_cast<size_t>(selectedResult)]);
    // The scan takes its certificate from this member while the checks go by the row's text, so
    // both have to change together.
    m_certificate = m_typeArray[static_cast<size_t>(selectedResult)];
}

void PersonFormViewController::tapBirthGesture()
{
    cancleEdit();
    const double W = DesignSpace::screenWidth(), H = DesignSpace::screenHeight();
    auto picker = BirthPickerView::create(CGRectMake(0, -Metrics::kTopBarsHeight, W, H));
    picker->setCurrentDate(m_birthRow->text());
    picker->setDelegate(weakSelf(this));
    view()->addSubview(picker);
}

void PersonFormViewController::passSelectedBirthResult(const std::string& birth)
{
    if (m_birthRow)
        m_birthRow->setText(birth);
}

void PersonFormViewController::handleScanInsuranceAction()
{
    cancleEdit();
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto camera = CameraViewController::create({.certificate = m_certificate});
    camera->setDelegate(weakSelf(this));
    navigation->pushViewController(camera, true);
}

// A field that is absent or not a text clears its row, replacing what was typed. The birth row
// differs: it keeps its value when the number holds no readable date.
void PersonFormViewController::scanResultWithDictionary(const nlohmann::json& dictionary)
{
    auto textOf = [&](const char* key) {
        auto it = dictionary.find(key);
        return it != dictionary.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    m_nameRow->setText(textOf("姓名"));
    m_docNoRow->setText(textOf("证件号"));
    if (m_birthRow && m_docTypeRow->text() == kIdentityCardName) {
        if (auto birth = birthdayOfIdentityNumber(m_docNoRow->text()))
            m_birthRow->setText(*birth);
    }
}

std::optional<std::string> PersonFormViewController::checkNameAndCertificate(const std::string& name,
                                                                             const std::string& code,
                                                                             const std::string& number,
                                                                             const std::string& birth) const
{
    if (!NXValidators::checkUerRealName(name))
        return "请输入正确的姓名";
    if (code == "01") {
        if (!NXValidators::checkidentityCardNum(number))
            return "请输入正确的身份证号";
        // Nothing compares unequal to any text, so a number without a readable date fails here
        // too. With 1990-03-07 in the number and 1990-03-08 in the row, the person is asked to
        // check the birth date.
        if (birthdayOfIdentityNumber(number) != birth)
            return "请检查您的出生日期";
    } else if (code == "03") {
        if (!NXValidators::checkPassPortNum(number))
            return "请输入正确的护照号";
    } else if (!NXValidators::checkHongKongorMacauPassPortNum(number)) {
        return "请输入正确的港澳通行证号";
    }
    return std::nullopt;
}

std::optional<PersonFormViewController::PersonFields> PersonFormViewController::checkedPerson()
{
    PersonFields person{m_nameRow->text(), docTypeCode(), m_docNoRow->text(), m_birthRow->text()};
    // An identity card number fills the birth date itself: a wrong number (no real date among
    // them) is told as wrong, not as a missing birth date.
    const bool wrongNumber =
        person.code == "01" && !person.number.empty() && !NXValidators::checkidentityCardNum(person.number);
    // With a valid card number an empty birth row still counts as incomplete; just the wrong
    // number is let through, to get its own message below.
    if (person.name.empty() || person.number.empty() || (person.birth.empty() && !wrongNumber)) {
        promptMessage("请补全信息");
        return std::nullopt;
    }
    if (auto failure = checkNameAndCertificate(person.name, person.code, person.number, person.birth)) {
        promptMessage(*failure);
        return std::nullopt;
    }
    // Done after the checks and on the answered copy, so the row goes on showing the "x" as typed.
    if (person.code == "01")
        std::replace(person.number.begin(), person.number.end(), 'x', 'X');
    return person;
}
