/*
 * Pins down how a server's state code becomes a state and a display text, and how that state then
 * decides what a tab, card, row or person offers. The checks are static calls fed from tables of
 * cases, with no screen or server involved. A code that names no state yields an empty optional,
 * and the last test feeds such an empty state through the same decisions. Failed expectations do
 * not stop a loop, so the streamed code or name tells which case broke.
 */
#include "orders/InsuranceOrderStatus.h"

#include <gtest/gtest.h>

TEST(InsuranceOrderStatusTest, ServerCodesNameTheStatesBothWays)
{
    using State = InsuranceOrderState;
    // Codes and states pair one to one, but texts repeat: "1" and "6" both read 出单中, so a text
    // cannot be turned back into a state.
    const struct {
        const char* code;
        State state;
        const char* text;
    } states[] = {
        {"0", State::AwaitingPayment, "待支付"}, {"1", State::Issuing, "出单中"},
        {"2", State::Issued, "出单成功"},        {"3", State::InForce, "已生效"},
        {"4", State::Surrendered, "已退保"},     {"5", State::CoverEnded, "已终保"},
        {"6", State::IssuingToo, "出单中"},      {"7", State::SurrenderedToo, "已退保"},
    };
    for (const auto& s : states) {
        EXPECT_EQ(InsuranceOrderStatus::fromServerText(s.code), s.state) << s.code;
        EXPECT_EQ(InsuranceOrderStatus::serverText(s.state), s.code);
        EXPECT_EQ(InsuranceOrderStatus::text(s.code), s.text);
    }
    // "01" and " 0" would both parse as the number 0; their refusal shows that the whole text must
    // match.
    for (const char* other : {"", "8", "-1", "01", " 0", "a"}) {
        EXPECT_FALSE(InsuranceOrderStatus::fromServerText(other)) << other;
        EXPECT_FALSE(InsuranceOrderStatus::text(other)) << other;
    }
    // The paid tab names an individual product's state only while it is being issued.
    EXPECT_EQ(InsuranceOrderStatus::text("6", true), "出单中");
    // An empty text is still a value here, unlike the empty optional for an unknown code.
    EXPECT_EQ(InsuranceOrderStatus::text("3", true), "");
}

TEST(InsuranceOrderStatusTest, TabsOfferTheirActions)
{
    using Tab = InsuranceOrderTab;
    using A = InsuranceOrderAction;
    // Comparing vectors fixes the order of the actions as well as their presence.
    EXPECT_EQ(InsuranceOrderStatus::actionsOfTab(Tab::Unpaid), (std::vector<A>{A::Pay, A::Change}));
    EXPECT_EQ(InsuranceOrderStatus::actionsOfTab(Tab::Paid), (std::vector<A>{A::Surrender, A::ViewPolicy}));
    EXPECT_EQ(InsuranceOrderStatus::actionsOfTab(Tab::Surrendered), (std::vector<A>{A::BuyAgain}));
    for (long index : {0L, 1L, 2L})
        EXPECT_EQ(InsuranceOrderStatus::indexOfTab(InsuranceOrderStatus::tabAtIndex(index)), index);
}

TEST(InsuranceOrderStatusTest, StatesDecideWhatACardAndAPersonOffer)
{
    using State = InsuranceOrderState;
    using Tab = InsuranceOrderTab;
    const std::optional<State> none;
    // The rows below are filled by position, so reordering these bools would silently change what
    // each row expects.
    const struct {
        std::optional<State> state;
        bool issuing, paidGroupBar, paidIndividualRoom, personDetail, unpaidBulk, personSurrender, personPolicy;
    } cases[] = {
        {State::AwaitingPayment, false, true, true, false, true, false, false},
        {State::Issuing, true, false, false, false, false, false, false},
        {State::Issued, false, true, false, true, false, true, true},
        {State::InForce, false, true, false, true, false, false, true},
        {State::Surrendered, false, true, true, true, false, false, false},
        {State::CoverEnded, false, true, false, true, false, false, true},
        {State::IssuingToo, true, false, false, true, false, false, false},
        {State::SurrenderedToo, false, true, false, true, false, false, false},
        {none, false, true, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The state is dereferenced only when present; the empty case is labelled "none".
        const std::string name = c.state ? InsuranceOrderStatus::serverText(*c.state) : "none";
        EXPECT_EQ(InsuranceOrderStatus::isBeingIssued(c.state), c.issuing) << name;
        EXPECT_EQ(InsuranceOrderStatus::cardHasActions(Tab::Paid, true, c.state), c.paidGroupBar) << name;
        EXPECT_FALSE(InsuranceOrderStatus::cardHasActions(Tab::Paid, false, c.state)) << name;
        EXPECT_TRUE(InsuranceOrderStatus::cardHasActions(Tab::Unpaid, false, c.state)) << name;
        EXPECT_EQ(InsuranceOrderStatus::rowShowsActions(Tab::Paid, true, c.state), c.paidIndividualRoom) << name;
        // With the flag false, only the two issuing states hide the actions: InForce gives true
        // here but false in the line above.
        EXPECT_EQ(InsuranceOrderStatus::rowShowsActions(Tab::Paid, false, c.state), !c.issuing) << name;
        EXPECT_TRUE(InsuranceOrderStatus::rowShowsActions(Tab::Surrendered, true, c.state)) << name;
        EXPECT_EQ(InsuranceOrderStatus::opensPersonDetail(c.state), c.personDetail) << name;
        EXPECT_EQ(InsuranceOrderStatus::mayApplyBulkAction(Tab::Unpaid, c.state), c.unpaidBulk) << name;
        // The paid tab accepts every case, even no state, where the unpaid tab accepts only
        // AwaitingPayment.
        EXPECT_TRUE(InsuranceOrderStatus::mayApplyBulkAction(Tab::Paid, c.state)) << name;
        EXPECT_EQ(InsuranceOrderStatus::personMaySurrender(c.state), c.personSurrender) << name;
        EXPECT_EQ(InsuranceOrderStatus::personShowsPolicy(c.state), c.personPolicy) << name;
    }
    EXPECT_EQ(InsuranceOrderStatus::surrenderRefusal(State::InForce), "已生效不能退保");
    EXPECT_EQ(InsuranceOrderStatus::surrenderRefusal(State::CoverEnded), "已终保不能退保");
    // No refusal text means surrender may go ahead, which agrees with Issued being the only row
    // whose personSurrender is true.
    EXPECT_FALSE(InsuranceOrderStatus::surrenderRefusal(State::Issued));
}
