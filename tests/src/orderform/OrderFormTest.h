#pragma once

#include "../catalogue/CatalogueScreenTest.h"

#include "UIButton.h"
#include "UICollectionView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "calendar/CalendarDayCell.h"
#include "calendar/CalendarViewController.h"
#include "catalogue/InsuranceDetailModel.h"
#include "orderform/GuaranteeOrderView.h"
#include "orderform/GuaranteeOrderViewController.h"
#include "orderform/GuaranteeView.h"
#include "orders/InsuranceOrderCore.h"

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

    // Pushes a form of `type` for the product's plan "P1" and lays it out.
    std::shared_ptr<GuaranteeOrderViewController> open(const InsuranceDetailModel& model,
                                                       long type = GuaranteeOrderTypeNew)
    {
        form = GuaranteeOrderViewController::create(type);
        form->setInsuranceModel(model);
        form->setPlanId("P1");
        form->setPlanName("电子保单");
        navigation->pushViewController(form, false);
        settle();
        return form;
    }
    // Opens an existing order as the order list does.
    std::shared_ptr<GuaranteeOrderViewController> openOrder(const nlohmann::json& record, long type)
    {
        form = GuaranteeOrderViewController::create(type);
        if (type != GuaranteeOrderTypeBuyAgain)
            form->setIsOrderCenter(true);
        form->guaranteeOrderInfoDictionary(record);
        navigation->pushViewController(form, false);
        settle();
        return form;
    }

    static std::shared_ptr<InsuredModel> person(const std::string& id, const std::string& name,
                                                const std::string& birth,
                                                const std::string& docNo = "110101199003071234")
    {
        return std::make_shared<InsuredModel>(InsuredModel::modelWithDictionary(
            {{"id", id}, {"name", name}, {"birthDate", birth}, {"docType", "01"}, {"docNo", docNo}}));
    }

    // Picks a day on the booking calendar that the form pushed.
    void pickDay(int y, int m, int d)
    {
        auto calendar = std::dynamic_pointer_cast<CalendarViewController>(navigation->topViewController());
        ASSERT_NE(calendar, nullptr);
        const auto& months = calendar->calendarMonth();
        for (size_t s = 0; s < months.size(); ++s)
            for (size_t i = 0; i < months[s].size(); ++i) {
                const auto& day = months[s][i];
                if (day->style == CalendarDayModel::StyleBlank || day->year != static_cast<unsigned long>(y) ||
                    day->month != static_cast<unsigned long>(m) || day->day != static_cast<unsigned long>(d))
                    continue;
                auto path = NSIndexPath::indexPathForItem(static_cast<long>(i), static_cast<long>(s));
                calendar->collectionView()->scrollToItemAtIndexPath(
                    path, UICollectionViewScrollPosition::CenteredVertically, false);
                window->layoutIfNeeded();
                ASSERT_TRUE(tap(calendar->collectionView()->cellForItemAtIndexPath(path)));
                advance(1.0); // the calendar answers, then closes itself (animated)
                return;
            }
        ADD_FAILURE() << "no such day on the calendar";
    }
    void pickStart(int y, int m, int d)
    {
        ASSERT_TRUE(tap(form->startTimeView()->dateButton()));
        advance(0.5);
        pickDay(y, m, d);
    }
    void pickEnd(int y, int m, int d)
    {
        ASSERT_TRUE(tap(form->endTimeView()->dateButton()));
        advance(0.5);
        pickDay(y, m, d);
    }
    // An order's detail record as the sandbox serves it to the order list; nothing when it has none.
    std::optional<nlohmann::json> detailRecord(const std::string& policyNo)
    {
        std::optional<nlohmann::json> found;
        bool done = false;
        InsuranceOrderCore::queryInsuranceOrderDetail(
            policyNo,
            [&](const std::optional<InsuranceOrderDetailModel>&, const std::optional<nlohmann::json>& record) {
                found = record;
                done = true;
            },
            [&](const NSError&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return found;
    }
    std::string total() const { return form->orderView()->totalprice(); }
    std::string startText() const { return form->startTimeView()->contentField()->text(); }
    std::string endText() const { return form->endTimeView()->contentField()->text(); }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
    // A view of the form brought into sight and tapped.
    bool tapRow(const std::shared_ptr<UIView>& row)
    {
        form->scrollView()->scrollRectToVisible(row->frame(), false);
        return tapOver(row);
    }

    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<GuaranteeOrderViewController> form;
};
