#pragma once

#include "ui/PickerSheetView.h"

#include <functional>
#include <memory>
#include <string>

class UIDatePicker;

// What the date picker sheet tells: the chosen date as "yyyy-MM-dd".
class BirthPickerViewDelegate {
public:
    virtual ~BirthPickerViewDelegate() = default;
    virtual void passSelectedBirthResult(const std::string& birth) { (void)birth; }
};

// The date picker sheet: a date wheel (locale "zh_CN", starting on today unless preset) under
// "取消" and "完成". "完成" answers "yyyy-MM-dd" to the delegate, then to the block, and closes.
//
//   auto picker = BirthPickerView::create(UIScreen::mainScreen().bounds());
//   picker->setCurrentDate(birthdayField->text());
//   picker->setBirthPickerBlock([weak = weakSelf(this)](const std::string& date) { ... });
//   window->addSubview(picker);
class BirthPickerView : public PickerSheetView {
public:
    using BirthPickerBlock = std::function<void(const std::string& birth)>;

    static std::shared_ptr<BirthPickerView> create(CGRect frame);
    explicit BirthPickerView(CGRect frame);

    // A "yyyy-MM-dd" text moves the wheel there (animated); a blank text is ignored.
    void setCurrentDate(const std::string& date);
    const std::string& currentDate() const { return m_currentDate; }
    const std::string& selectedBirthString() const { return m_selectedBirthString; }
    const std::shared_ptr<UIDatePicker>& birthPicker() const { return m_birthPicker; }
    std::shared_ptr<BirthPickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<BirthPickerViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void setBirthPickerBlock(BirthPickerBlock block) { m_birthPickerBlock = std::move(block); }

    void selectedPickerResult() override;

private:
    void setupSubViews();

    std::string m_selectedBirthString;
    std::shared_ptr<UIDatePicker> m_birthPicker;
    std::weak_ptr<BirthPickerViewDelegate> m_delegate;
    BirthPickerBlock m_birthPickerBlock;
    std::string m_currentDate;
};
