/*
 * Checks what the insurance cards show once they are filled: the info card by itself and inside a
 * list cell, and the paired recommendation cell. Models are built from JSON objects as a reply
 * would carry them, handed to a cell or card, and the label texts and frames are read back. The
 * fixture keeps one info card on a shown window for the detail, order and plan tests. The cell
 * tests build their own cells and leave that card alone.
 */
#include "ScreenTest.h"

#include "NSAttributedString.h"
#include "UILabel.h"
#include "catalogue/GuaranteeRecommendTableViewCell.h"
#include "catalogue/GuaranteeTableViewCell.h"
#include "catalogue/InsuranceImageView.h"
#include "catalogue/InsuranceInfoView.h"
#include "catalogue/RecommendInsuranceView.h"

#include <string>

namespace {

class InsuranceCardTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        show(UIViewController::create());
        // The root controller has to be shown before this, because the card is added to its view.
        card = InsuranceInfoView::create(CGRectMake(0, 10, 375, 120));
        window->rootViewController()->view()->addSubview(card);
    }

    // Builds a detail product whose fields are fixed apart from the plans, so a test varies only
    // the part that decides the price. The sales figure of 1200 given here is the one expected on
    // the picture.
    static InsuranceDetailModel detail(const nlohmann::json& plans)
    {
        return InsuranceDetailModel::modelWithDictionary({{"id", 7},
                                                          {"productname", "畅游中国"},
                                                          {"productspecialty", "国内旅游意外"},
                                                          {"producttypename", "个险"},
                                                          {"virtualsales", "1200"},
                                                          {"productplans", plans}});
    }

    std::shared_ptr<InsuranceInfoView> card;
};

TEST_F(InsuranceCardTest, ListTextsForEachProductTypeAndPriceForm)
{
    struct Case {
        const char* type;
        const char* price;
        const char* sales;
        const char* priceLine;
        const char* salesLine;
    };
    // The price text is shown as it was sent, so "9.00" keeps its zeros. Negative amounts, amounts
    // with three decimals and words give an empty price line, while the sales line still appears.
    const Case cases[] = {
        {"个险", "99", "1200", "¥99元起", "销量:1200份"},
        {"团险", "35.8", "0", "¥35.8元起", "销量:0份"},
        {"个险", "9.00", "3239", "¥9.00元起", "销量:3239份"},
        {"个险", "12.50", "1", "¥12.50元起", "销量:1份"},
        // An amount that is no price leaves the price line out.
        {"个险", "一百", "1", "", "销量:1份"},
        {"团险", "-5", "1", "", "销量:1份"},
        {"个险", "12.345", "1", "", "销量:1份"},
    };
    for (const auto& c : cases) {
        GuaranteeModel model = GuaranteeModel::modelWithDictionary(
            {{"productname", "产品"}, {"producttypename", c.type}, {"price", c.price}, {"virtualsales", c.sales}});
        // A new cell for each case keeps the texts and widths of the previous case out of the
        // result.
        auto cell = std::make_shared<GuaranteeTableViewCell>(UITableViewCellStyle::Default, "cell");
        cell->setModel(model);
        const auto& view = *cell->insuranceInfoView();
        EXPECT_EQ(view.insurancePriceLabel()->text(), c.priceLine);
        EXPECT_EQ(view.salesLabel()->text(), c.salesLine);
        EXPECT_EQ(view.insuranceImageView()->insuranceTypeLabel()->text(), c.type);
        // The sales line starts where the fitted price line ends.
        EXPECT_DOUBLE_EQ(view.salesLabel()->frame().origin.x, CGRectGetMaxX(view.insurancePriceLabel()->frame()));
        // An empty price line must have no width, so the sales line then starts where the price
        // line would have begun.
        EXPECT_EQ(view.insurancePriceLabel()->frame().size.width > 0, *c.priceLine != '\0');
    }
}

TEST_F(InsuranceCardTest, DetailTextsAndPriceLines)
{
    // With a detail model the labels change roles: the price label holds the policy form, the
    // sales label holds the price, and the sales count moves onto the picture. An empty plan list
    // leaves the price text empty.
    card->setDetailModel(detail(nlohmann::json::array()));
    EXPECT_EQ(card->insurancePriceLabel()->text(), "保单形式:电子保单");
    EXPECT_EQ(card->salesLabel()->text(), "");
    EXPECT_EQ(card->insuranceImageView()->salesLabel()->text(), "销量:1200");

    card->setDetailModel(detail({{{"id", 1}, {"timecosts", {{{"insurancefee", 12.5}, {"insurancemindays", 1}}}}}}));
    EXPECT_EQ(card->salesLabel()->text(), "价格:12.50");

    struct Case {
        double price;
        double days;
        const char* text;
    };
    // A single day gives two decimals and a per-day suffix, so 1 becomes 1.00元/天. Longer stays
    // drop both the suffix and the trailing zeros: 35.8 for 2 days stays 35.8元 and 36 for 3 days
    // stays 36元.
    const Case cases[] = {
        {1, 1, "价格:1.00元/天"}, {35.8, 2, "价格:35.8元"}, {36, 3, "价格:36元"}, {12.55, 1, "价格:12.55元/天"}};
    for (const auto& c : cases) {
        card->setPriceLabelWithPrice(Money::fromDouble(c.price).value(), c.days);
        EXPECT_EQ(card->salesLabel()->text(), c.text);
    }
    // The amount is already the total: 12050 cents show as 120.50 and are not multiplied by the 3
    // copies.
    card->showOrderSetPrice(Money::fromCents(12050), 3);
    EXPECT_EQ(card->insurancePriceLabel()->text(), "总价:120.50元");
    EXPECT_EQ(card->salesLabel()->text(), "购买份数:3份");
}

TEST_F(InsuranceCardTest, OneNumberLineHoweverOftenTheCardIsFilled)
{
    card->addOrderNum("P001", true);
    card->addOrderNum("O002", false);
    // Matches labels that start with either prefix, so a line left over from the first call would
    // be counted as a second one.
    const auto lines = findAll<UILabel>(
        [](UILabel& l) { return l.text().rfind("保单号:", 0) == 0 || l.text().rfind("订单号:", 0) == 0; });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->text(), "订单号:O002");
}

TEST_F(InsuranceCardTest, PlanPriceTakesTheTierThatAdmitsTheDaysTimesTheAgeRatio)
{
    // The ratio sits in a JSON text inside the plan, the fees in its day tiers. Two days fall in
    // the 1 to 3 tier, 10 x 1.5 = 15.00, and five days in the 4 to 7 tier, 20 x 1.5 = 30.00. The
    // numeric plan id 5 is selected by the text "5".
    card->setDetailModel(detail({{{"id", 5},
                                  {"agerange", R"([{"ratio":"1.5"}])"},
                                  {"timecosts",
                                   {{{"insurancefee", 10}, {"insurancemindays", 1}, {"insurancemaxdays", 3}},
                                    {{"insurancefee", 20}, {"insurancemindays", 4}, {"insurancemaxdays", 7}}}}}}));
    card->selectPlanWithPlanId("5", 2);
    EXPECT_EQ(card->price(), Money::fromCents(1500));
    card->selectPlanWithPlanId("5", 5);
    EXPECT_EQ(card->price(), Money::fromCents(3000));
    EXPECT_EQ(card->salesLabel()->text(), "价格:30.00");
}

TEST_F(InsuranceCardTest, RecommendationCardsShortenTheSpecialtyAndHideAMissingProduct)
{
    // Exactly 28 characters is the longest text that stays whole.
    EXPECT_EQ(GuaranteeRecommendTableViewCell::shortDetail(std::string(28 * 3, 'a').substr(0, 28)),
              std::string(28, 'a'));
    // These 29 characters take 87 bytes in UTF-8, so the expected cut after 28 characters shows
    // that characters are counted, not bytes.
    const std::string chinese29 = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九";
    EXPECT_EQ(GuaranteeRecommendTableViewCell::shortDetail(chinese29),
              "一二三四五六七八九十一二三四五六七八九十一二三四五六七八...");

    auto cell = std::make_shared<GuaranteeRecommendTableViewCell>(UITableViewCellStyle::Default, "r");
    cell->setLeftInsuranceModel(GuaranteeModel::modelWithDictionary(
        {{"productname", "甲"}, {"price", "99"}, {"virtualsales", "1200"}, {"producttypename", "团险"}}));
    cell->setRightInsuranceModel(std::nullopt);
    // This card uses the full-width yen sign and no 元, unlike the price line of the list card.
    EXPECT_EQ(cell->leftInsuranceView()->priceLabel()->text(), "￥99起");
    EXPECT_EQ(cell->leftInsuranceView()->imageView()->salesLabel()->text(), "销量:1200");
    EXPECT_TRUE(cell->rightInsuranceView()->isHidden());

    // The specialty keeps 5 points between its lines and its label fits the text: one line sits
    // right under the name, a long text takes two lines and no more.
    auto detail = cell->leftInsuranceView()->detailLabel();
    // Taken while the product has no specialty, and compared again below to show that the label
    // grows downwards only.
    const double top = detail->frame().origin.y;
    cell->setLeftInsuranceModel(GuaranteeModel::modelWithDictionary({{"productspecialty", "短"}}));
    ASSERT_TRUE(detail->attributedText().attributesAtIndex(0).paragraphStyle.has_value());
    EXPECT_EQ(detail->attributedText().attributesAtIndex(0).paragraphStyle->lineSpacing, 5);
    const double oneLine = detail->frame().size.height;
    EXPECT_EQ(detail->frame().origin.y, top);
    cell->setLeftInsuranceModel(GuaranteeModel::modelWithDictionary({{"productspecialty", chinese29}}));
    const double twoLines = detail->frame().size.height;
    // With lines of 15 points, say, two lines and the spacing make 35: that exceeds 15 x 1.8 = 27,
    // and 15 is below 35 / 2 + 1 = 18.5. A single line given the full 35 points would fail both
    // checks.
    EXPECT_GT(twoLines, oneLine * 1.8);
    EXPECT_LT(oneLine, twoLines / 2 + 1) << "one line is not laid out in two lines' height";
}

} // namespace
