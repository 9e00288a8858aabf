#pragma once

#include "../catalogue/CatalogueScreenTest.h"

#include "CalendarDays.h"
#include "OrderStore.h"
#include "PeopleStore.h"
#include "SandboxState.h"

#include "UIButton.h"
#include "UICollectionView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "calendar/CalendarDayCell.h"
#include "calendar/CalendarViewController.h"
#include "catalogue/GuaranteeNetCore.h"
#include "catalogue/InsuranceDetailModel.h"
#include "orderform/GuaranteeInsuredViewController.h"
#include "orderform/GuaranteeOrderDetail.h"
#include "orderform/GuaranteeOrderInfoView.h"
#include "orderform/GuaranteeOrderNumView.h"
#include "orderform/GuaranteeOrderView.h"
#include "orderform/GuaranteeOrderViewController.h"
#include "orderform/GuaranteeView.h"
#include "orderform/InsuranceTableViewCell.h"

#include <cstdlib>
#include <string>

// The order form on a navigation stack against the in-process sandbox, on a manual clock standing
// at 2027-01-15 16:00 in China's time zone.
class OrderFormTest : public CatalogueScreenTest {
protected:
    void SetUp() override
    {
        setenv("TZ", "Asia/Shanghai", 1);
        CatalogueScreenTest::SetUp();
        clock->setNow(NSCalendar::dateFromComponents(2027, 1, 15, 16).value());
        root = BaseViewController::create();
        navigation = UINavigationController::initWithRootViewController(root);
        show(navigation);
    }
    void TearDown() override
    {
        CatalogueScreenTest::TearDown();
        unsetenv("TZ");
    }

    // A product with one plan "P1" of the given subtype, fee tiers and age rules (JSON texts).
    static InsuranceDetailModel product(const std::string& subtype, const nlohmann::json& tiers,
                                        const nlohmann::json& rules, const std::string& purchasetype = "0",
                                        const std::string& startOptional = "1")
    {
        return InsuranceDetailModel::modelWithDictionary({{"id", "900"},
                                                          {"productname", "测试保障"},
                                                          {"productsubtypeid", subtype},
                                                          {"producttypename", "个险"},
                                                          {"reserved3", "<p>投保声明正文</p>"},
                                                          {"notice", "<p>投保须知正文</p>"},
                                                          {"productclause", "<p>产品条款正文</p>"},
                                                          {"productplans",
                                                           {{{"id", "P1"},
                                                             {"productplan", "<p>方案说明</p>"},
                                                             {"purchasetype", purchasetype},
                                                             {"srartdateisoptional", startOptional},
                                                             {"timecosts", tiers},
                                                             {"agerange", rules.dump()}}}}});
    }
    static nlohmann::json adults(const std::string& purchaseAmount = "3", const std::string& periodType = "0")
    {
        return {{"minAge", "18"},
                {"minAgeUnitd", "y"},
                {"minAgeIncluded", "1"},
                {"maxAge", "65"},
                {"maxAgeUnit", "y"},
                {"maxAgeIncluded", "1"},
                {"ratio", "1"},
                {"purchaseAmount", purchaseAmount},
                {"periodType", periodType}};
    }
    static nlohmann::json weekTiers()
    {
        return nlohmann::json::array({{{"insurancemindays", 1}, {"insurancemaxdays", 7}, {"insurancefee", 10}},
                                      {{"insurancemindays", 8}, {"insurancemaxdays", 30}, {"insurancefee", 25.5}}});
    }

    // The sandbox's product with its plans, as the product detail hands it over.
    InsuranceDetailModel sandboxProduct(const std::string& id)
    {
        std::optional<InsuranceDetailModel> loaded;
        GuaranteeNetCore::requestGuaranteeInsuranceWithProductId(id, "1", [&](Expected<InsuranceDetailModel> model) {
            if (model)
                loaded = *model;
        });
        EXPECT_TRUE(waitFor([&] { return loaded.has_value(); }));
        return loaded.value_or(InsuranceDetailModel{});
    }

    // Pushes a form of `type` for the product's plan ("P1" unless told) and lays it out.
    std::shared_ptr<GuaranteeOrderViewController> open(const InsuranceDetailModel& model,
                                                       GuaranteeOrderType type = GuaranteeOrderType::New,
                                                       const std::string& planId = "P1")
    {
        form = GuaranteeOrderViewController::create(
            {.orderType = type, .insuranceModel = model, .planId = planId, .planName = "电子保单"});
        navigation->pushViewController(form, false);
        settle();
        return form;
    }
    // Opens an existing order as the order list does, with its detail read from `record`.
    std::shared_ptr<GuaranteeOrderViewController> openOrder(const nlohmann::json& record, GuaranteeOrderType type)
    {
        form = GuaranteeOrderViewController::create({.orderType = type,
                                                     .orderDetail = GuaranteeOrderDetail::fromRecord(record),
                                                     .isOrderCenter = type != GuaranteeOrderType::BuyAgain});
        navigation->pushViewController(form, false);
        settle();
        return form;
    }

    static std::shared_ptr<InsuredModel> person(const std::string& id, const std::string& name,
                                                const std::string& birth,
                                                const std::string& docNo = "110101199003071233")
    {
        return std::make_shared<InsuredModel>(InsuredModel::modelWithDictionary(
            {{"id", id}, {"name", name}, {"birthDate", birth}, {"docType", "01"}, {"docNo", docNo}}));
    }

    // Chooses saved persons of the signed-in user by name, as a person does: a tap on the insured
    // persons' section, a tick on each person's row in the chooser, then "确定".
    void choosePersons(const std::vector<std::string>& names)
    {
        ASSERT_TRUE(tapRow(section("被保险人信息")));
        advance(0.6);
        auto chooser = std::dynamic_pointer_cast<GuaranteeInsuredViewController>(top());
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(waitFor([&] { return !chooser->isLoadingAnimating(); }));
        settle();
        for (const auto& name : names) {
            auto cell = containerShowing<InsuranceTableViewCell>(name);
            ASSERT_TRUE(cell) << name;
            ASSERT_TRUE(tap(findIn<UIButton>(cell, [](UIButton& b) {
                return showsPicture(b, "guarantee_addInsurance_unselect");
            }))) << name;
        }
        ASSERT_TRUE(tap("确定"));
        advance(0.6);
        ASSERT_EQ(top(), form);
    }
    // Changes one field of the holder the sandbox keeps for `userId` (as another device would have
    // saved it), before a form asks for it.
    void storeHolderField(const std::string& userId, const std::string& key, const std::string& value)
    {
        sandbox->withState([&](SandboxState& state) {
            auto& people = state.store<PeopleStore>();
            auto holders = people.holdersOf(userId);
            ASSERT_FALSE(holders.empty());
            holders.front()[key] = value;
            people.rememberHolder(userId, holders.front());
        });
    }

    // Picks a day on the booking calendar that the form pushed.
    void pickDay(int y, int m, int d)
    {
        auto calendar = std::dynamic_pointer_cast<CalendarViewController>(navigation->topViewController());
        ASSERT_NE(calendar, nullptr);
        auto cell = calendarDayCell(*calendar, *window, y, m, d);
        ASSERT_TRUE(cell) << "no such day on the calendar";
        ASSERT_TRUE(tap(cell));
        advance(1.0); // the calendar answers, then closes itself (animated)
    }
    void pickStart(int y, int m, int d)
    {
        ASSERT_TRUE(tap(dateButton(startTitle())));
        advance(0.5);
        pickDay(y, m, d);
    }
    void pickEnd(int y, int m, int d)
    {
        ASSERT_TRUE(tap(dateButton("保险止期")));
        advance(0.5);
        pickDay(y, m, d);
    }
    // An order's detail record as the sandbox serves it to the order list; nothing when it has none.
    std::optional<nlohmann::json> detailRecord(const std::string& policyNo)
    {
        return sandbox->withState([&](SandboxState& state) -> std::optional<nlohmann::json> {
            const auto* order = state.store<OrderStore>().find(policyNo);
            if (!order)
                return std::nullopt;
            nlohmann::json record = *order;
            record.erase("userId");
            return record;
        });
    }
    // The topmost view of kind T showing `title` (a row, a section, the copies row).
    template <class T> std::shared_ptr<T> shown(const std::string& title) const
    {
        auto found = containerShowing<T>(title);
        EXPECT_TRUE(found) << title;
        return found;
    }
    // A row of the form by its title (保险起期, 航班号, 旅游线路...).
    std::shared_ptr<GuaranteeView> row(const std::string& title) const { return shown<GuaranteeView>(title); }
    // A section by its title (投保人信息, 被保险人信息, 房屋信息).
    std::shared_ptr<GuaranteeOrderInfoView> section(const std::string& title) const
    {
        return shown<GuaranteeOrderInfoView>(title);
    }
    std::shared_ptr<GuaranteeOrderNumView> copiesRow() const { return shown<GuaranteeOrderNumView>("购买份数"); }
    // What a row or section shows beside its title ("2份", "1人"); "<none>" when nothing.
    std::string besideTitle(const std::shared_ptr<UIView>& container, const std::string& title) const
    {
        for (const auto& label : findAllIn<UILabel>(container))
            if (label->text() != title)
                return label->text();
        return "<none>";
    }
    // The text in a row's field.
    std::shared_ptr<UITextField> rowField(const std::string& title) const { return findIn<UITextField>(row(title)); }
    std::string rowText(const std::string& title) const
    {
        auto field = rowField(title);
        return field ? field->text() : "<none>";
    }
    // The calendar button of a date row.
    std::shared_ptr<UIButton> dateButton(const std::string& title) const
    {
        return findIn<UIButton>(row(title), [](UIButton& b) { return showsPicture(b, "guarantee_order_select_date"); });
    }
    // A flight product's first row is its take-off time.
    std::string startTitle() const
    {
        return containerShowing<GuaranteeView>("航班起飞时间") ? "航班起飞时间" : "保险起期";
    }
    std::string endTitle() const { return containerShowing<GuaranteeView>("航班号") ? "航班号" : "保险止期"; }
    // The total the bar shows after "合计: ¥ "; "<none>" while the bar shows none.
    std::string total() const
    {
        static const std::string caption = "合计: ¥ ";
        auto shownTotal = find<UILabel>([](UILabel& l) { return l.text().rfind(caption, 0) == 0; });
        return shownTotal ? shownTotal->text().substr(caption.size()) : "<none>";
    }
    std::string startText() const { return rowText(startTitle()); }
    std::string endText() const { return rowText(endTitle()); }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
    // The scroll view that holds `view`.
    static UIScrollView* scrollerOf(const std::shared_ptr<UIView>& view)
    {
        for (UIView* up = view ? view->superview() : nullptr; up; up = up->superview())
            if (auto* scroll = dynamic_cast<UIScrollView*>(up))
                return scroll;
        return nullptr;
    }
    // The form's scroll view, found from its copies row.
    UIScrollView* formScroller() const { return scrollerOf(copiesRow()); }
    // A view of the form brought into sight and tapped.
    bool tapRow(const std::shared_ptr<UIView>& view)
    {
        auto* scroll = scrollerOf(view);
        if (!scroll)
            return false;
        scroll->scrollRectToVisible(view->convertRectToView(view->bounds(), scroll), false);
        return tapOver(view);
    }

    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<GuaranteeOrderViewController> form;
};
