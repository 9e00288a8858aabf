// What the catalogue services hand their callers: sandbox data, role-filtered lists, and failures.
#include "CatalogueSandboxTest.h"
#include "DamagingProxy.h"
#include "SplitAnswer.h"

#include "CatalogueRoutes.h"

#include "catalogue/FavoriteCore.h"
#include "catalogue/GuaranteeNetCore.h"
#include "catalogue/InsuranceCore.h"
#include "catalogue/ProductRoleFilter.h"
#include "net/NXNetworkCore.h"
#include "orderform/GuaranteeOrderNetCore.h"

#include <set>

using nlohmann::json;

namespace {

using G = GuaranteeNetCore;
using O = GuaranteeOrderNetCore;

// ---------------------------------------------------------------- role filter

struct Viewer {
    // Used as the suffix of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    bool signedIn;
    // The role as the server writes it, a digit in a text. It is left empty for the guest, for
    // whom neither signIn nor UserRoles::fromServerText is called.
    const char* role;
    // The expected outcome, from which the tests below derive their type names and product counts.
    bool seesGroupProducts;
};

// Covers a viewer without a session and the three roles "1", "2" and "3". A guest and a traveller
// must see the same products; guides and companies see the group products as well.
const Viewer kViewers[] = {
    {"Guest", false, "", false},
    {"Traveller", true, "1", false},
    {"TourGuide", true, "2", true},
    {"Company", true, "3", true},
};

// Runs each role test once per viewer, so the filter itself, the full list and the paged list are
// held to the same table.
class RoleFilter : public CatalogueSandboxTest, public ::testing::WithParamInterface<Viewer> {
protected:
    // Signs in as the same user "2" for all roles, so the role is what differs between the
    // signed-in viewers. For the guest it does nothing and relies on the fixture starting without
    // a session.
    void becomeViewer()
    {
        if (GetParam().signedIn)
            signIn("2", GetParam().role);
    }

    std::set<std::string> typeNames(const std::vector<GuaranteeModel>& products)
    {
        // A product without a type name adds an empty text to the set. It then breaks the
        // comparison with the expected names and does not pass unnoticed.
        std::set<std::string> names;
        for (const auto& product : products)
            names.insert(product.producttypename.value_or(""));
        return names;
    }
};

// Asks the filter directly, with no request involved. If this test passes and the list tests fail,
// look at the services or the sandbox data and not at the filter's decision.
TEST_P(RoleFilter, DecidesOneProductByTypeName)
{
    const auto& viewer = GetParam();
    GuaranteeModel individual;
    individual.producttypename = "个险";
    GuaranteeModel group;
    group.producttypename = "团险";
    // A guest has no role at all, which the empty optional expresses. The filter is given the
    // sign-in state separately.
    const std::optional<UserRole> role = viewer.signedIn ? UserRoles::fromServerText(viewer.role) : std::nullopt;
    EXPECT_TRUE(ProductRoleFilter::isListed(individual, viewer.signedIn, role));
    EXPECT_EQ(ProductRoleFilter::isListed(group, viewer.signedIn, role), viewer.seesGroupProducts);
}

// The sample list holds 33 products: 22 individual ones, which everybody gets, and 11 group ones.
// Guests and travellers must end up with 22, guides and companies with all 33.
TEST_P(RoleFilter, GuaranteeListShowsGroupProductsOnlyToGuidesAndCompanies)
{
    becomeViewer();
    std::optional<std::vector<GuaranteeModel>> products;
    G::requestGuaranteeListWithType(0, 0,
                                    splitAnswer([&](const auto& list) { products = list; },
                                                [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return products.has_value(); }));
    const std::set<std::string> expected =
        GetParam().seesGroupProducts ? std::set<std::string>{"个险", "团险"} : std::set<std::string>{"个险"};
    // The set shows which kinds of product came through but hides how many there were, so the
    // count is checked as well.
    EXPECT_EQ(typeNames(*products), expected);
    EXPECT_EQ(products->size(), GetParam().seesGroupProducts ? 33u : 22u);
}

// Asks for type 1, order 3, page 1. For viewers who may not see group products the answer must be
// a success with an empty list; the failure block would fail the test.
TEST_P(RoleFilter, GroupPageIsEmptyForGuestsAndTravellers)
{
    becomeViewer();
    // The optional tells an answer with no products from no answer yet, which a plain vector could
    // not do.
    std::optional<std::vector<GuaranteeModel>> products;
    InsuranceCore::queryProductListWithType(
        1, 3, 1,
        splitAnswer([&](const auto& list) { products = list; },
                    [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return products.has_value(); }));
    if (GetParam().seesGroupProducts) {
        // Stops the test on a wrong size, because front() on an empty vector is undefined
        // behaviour.
        ASSERT_EQ(products->size(), 10u); // one full page of group products in overall order
        EXPECT_EQ(typeNames(*products), std::set<std::string>{"团险"});
        EXPECT_EQ(products->front().ID, "23");
    } else {
        EXPECT_TRUE(products->empty());
    }
}

// Yields three tests for each of the four viewers.
INSTANTIATE_TEST_SUITE_P(Viewers, RoleFilter, ::testing::ValuesIn(kViewers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- sandbox data through the services

using CatalogueServices = CatalogueSandboxTest;

// Follows one product from the sandbox into the model, down to its plans, age ranges and day
// tiers. The assertions go from the outside in, so that no optional or vector is read before it is
// known to hold something.
TEST_F(CatalogueServices, ProductDetailCarriesPlansRulesTiersAndPages)
{
    std::optional<InsuranceDetailModel> product;
    // The user id "0" is passed without signing in. The product must then come back as not
    // collected, with iscollect "0"; the favorite test below covers the opposite case.
    G::requestGuaranteeInsuranceWithProductId(
        "5", "0",
        splitAnswer([&](const auto& detail) { product = detail; },
                    [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return product.has_value(); }));
    EXPECT_EQ(product->ID, "5");
    EXPECT_EQ(product->productimage, "catalogue/product-05.png");
    EXPECT_EQ(product->havaplantype, "1");
    EXPECT_EQ(product->iscollect, "0");
    // value_or("") turns a missing clause into a failed expectation instead of a read from an
    // empty optional.
    EXPECT_NE(product->productclause.value_or("").find("<html>"), std::string::npos);
    EXPECT_NE(product->notice.value_or("").find("投保须知"), std::string::npos);
    ASSERT_TRUE(product->productplans);
    ASSERT_FALSE(product->productplans->empty());
    const auto& plan = product->productplans->front();
    ASSERT_TRUE(plan.agerange);
    ASSERT_EQ(plan.agerange->size(), 3u);
    EXPECT_EQ(plan.agerange->front().periodType, "0"); // its tier fees are premiums of the whole period
    ASSERT_TRUE(plan.timecosts);
    ASSERT_EQ(plan.timecosts->size(), 6u);
    // The second tier runs from 4 to 7 days, and the model must hold these bounds as numbers.
    EXPECT_EQ(plan.timecosts->at(1).insurancemindays, 4); // sent as text
    EXPECT_EQ(plan.timecosts->at(1).insurancemaxdays, 7);
    // Compares neighbouring tiers and not fixed amounts, so fees in the sandbox data may change as
    // long as the longer tier costs more than the shorter one.
    EXPECT_GT(plan.timecosts->at(1).insurancefee, plan.timecosts->at(0).insurancefee);
}

// Checks that what the theme list points to can really be fetched: the list comes through the
// service, then pictures and page are loaded with a plain HTTP client.
TEST_F(CatalogueServices, ProductAndThemePicturesAndThemePagesAreServed)
{
    std::optional<std::vector<SpecialThemeModel>> themes;
    // Marks that the success block ran. Whether it brought a list is asserted separately after the
    // wait.
    bool answered = false;
    InsuranceCore::querySpecialthemeListWithTitle(
        "", splitAnswer(
                [&](const auto& list) {
                    themes = list;
                    answered = true;
                },
                [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return answered; }));
    ASSERT_TRUE(themes);
    ASSERT_GE(themes->size(), 3u);

    httplib::Client client("127.0.0.1", sandbox->port());
    // Takes one product picture and the first theme's image. Both are paths relative to
    // /travonixweb/, unlike the theme's url, which is absolute.
    for (const std::string& picture : {std::string("catalogue/product-01.png"), themes->front().image}) {
        auto reply = client.Get("/travonixweb/" + picture);
        ASSERT_TRUE(reply) << picture;
        EXPECT_EQ(reply->status, 200) << picture;
        // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison
        // skips the first byte.
        EXPECT_EQ(reply->body.substr(1, 3), "PNG") << picture;
    }
    const std::string prefix = "http://127.0.0.1:" + std::to_string(sandbox->port());
    // rfind with position 0 can match only at the start, which makes this a test for a prefix. The
    // url has to begin with the sandbox's own address and port, or the substr below would cut in
    // the wrong place.
    ASSERT_EQ(themes->front().url.rfind(prefix, 0), 0u) << themes->front().url;
    // The client already knows host and port and wants just the path, so the checked prefix is cut
    // off.
    auto page = client.Get(themes->front().url.substr(prefix.size()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find(themes->front().title), std::string::npos);
}

// Takes one favorite through its life: added, seen in the product detail, seen in the list,
// removed by its collection id, gone from the list.
TEST_F(CatalogueServices, FavoriteAddShowsInDetailAndListAndBatchRemovalDropsIt)
{
    // The favorite calls take their user from the session. The detail call further down is given
    // the same user "2" explicitly, and that must match for the product to show as collected.
    signIn("2", "2");
    std::optional<std::string> collectionId;
    FavoriteCore::addToFavorite("9", splitAnswer([&](const std::string& id) { collectionId = id; },
                                                 [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return collectionId.has_value(); }));

    std::optional<InsuranceDetailModel> product;
    G::requestGuaranteeInsuranceWithProductId(
        "9", "2",
        splitAnswer([&](const auto& detail) { product = detail; },
                    [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return product.has_value(); }));
    EXPECT_EQ(product->iscollect, "1");
    // Ties the two calls together: the detail must name the very id that adding the favorite
    // returned.
    EXPECT_EQ(product->collectionId, collectionId);

    // Sends a new list request at each use, so it can show the state before and after the removal.
    // It uses EXPECT_TRUE because the ASSERT macros return without a value, which does not compile
    // in a lambda that returns a vector.
    auto favorites = [this] {
        std::optional<std::vector<FavoriteModel>> list;
        FavoriteCore::queryFavoriteListWithSuccess(
            splitAnswer([&](const auto& items) { list = items; },
                        [](const NSError& error) { FAIL() << error.localizedDescription; }));
        EXPECT_TRUE(waitFor([&] { return list.has_value(); }));
        std::vector<std::string> products;
        for (const auto& favorite : list.value_or(std::vector<FavoriteModel>{}))
            products.push_back(favorite.productId);
        return products;
    };
    // Products 23 and 26 belong to this user from the start, and the new favorite comes last. The
    // comparison is sensitive to order.
    EXPECT_EQ(favorites(), (std::vector<std::string>{"23", "26", "9"}));

    bool removed = false;
    // Removal goes by the id of the collection entry, not by the product id "9" used to add it.
    FavoriteCore::batchDeleteFavorite(
        {*collectionId},
        splitAnswer([&] { removed = true; }, [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return removed; }));
    EXPECT_EQ(favorites(), (std::vector<std::string>{"23", "26"}));
}

// Adds, edits and deletes one insured person, reading the list back after the edit and after the
// deletion. Each step uses the id the server gave in the first one.
TEST_F(CatalogueServices, InsuredPersonsAreAddedChangedAndDeleted)
{
    signIn("2", "1");
    std::optional<InsuredModel> added;
    O::requestAddInsuredWithUserid({.userid = "2",
                                    .name = "周杰",
                                    .docType = "01",
                                    .docNo = "110101199501012340",
                                    .birthDate = "1995-01-01",
                                    .appliRelation = "99",
                                    .phoneNo = "13500000000"},
                                   splitAnswer([&](const InsuredModel& person) { added = person; },
                                               [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return added.has_value(); }));
    // The id is dereferenced for the edit and again for the deletion, so the test cannot go on
    // without it.
    ASSERT_TRUE(added->ID);
    EXPECT_EQ(added->name, "周杰");

    std::optional<InsuredModel> changed;
    O::requestEditInsuredWithPolicyUserId(
        *added->ID,
        {.userid = "2",
         .name = "周洁",
         .docType = "01",
         .docNo = "110101199501012340",
         .birthDate = "1995-01-01",
         .appliRelation = "99",
         .phoneNo = "13500000001"},
        splitAnswer([&](const InsuredModel& person) { changed = person; },
                    [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return changed.has_value(); }));
    // The edit answers with the changed person, so the new name and telephone are checked here
    // before the list is asked again.
    EXPECT_EQ(changed->name, "周洁");
    EXPECT_EQ(changed->phoneNo, "13500000001");

    auto names = [this] {
        std::optional<std::vector<InsuredModel>> people;
        O::requestAcciInsuredListWithUserid(
            "2", splitAnswer([&](const auto& list) { people = list; },
                             [](const NSError& error) { FAIL() << error.localizedDescription; }));
        EXPECT_TRUE(waitFor([&] { return people.has_value(); }));
        std::vector<std::string> result;
        for (const auto& person : people.value_or(std::vector<InsuredModel>{})) {
            // isShow must be false on people who have just been loaded from the server.
            EXPECT_FALSE(person.isShow);
            result.push_back(person.name.value_or(""));
        }
        return result;
    };
    // Two names and not three: the edit replaced 周杰 in place and did not add a second record. 李娜
    // is in the sandbox data for this user.
    EXPECT_EQ(names(), (std::vector<std::string>{"李娜", "周洁"}));

    bool deleted = false;
    // The policy number is left out here, the case whose parameters DeleteInsuredWithoutPolicyNo
    // pins down in the parameter tests.
    O::requestDelInsuredWithUserid(
        "2", *added->ID, "0", std::nullopt,
        splitAnswer([&] { deleted = true; }, [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return deleted; }));
    EXPECT_EQ(names(), (std::vector<std::string>{"李娜"}));
}

// User 1's order of plan 11 for 张伟 (301), priced as the server prices it; its holder 王五, whose
// identity card number is a valid one.
O::AddOrderRequest wangWuOrder()
{
    // The fields depend on one another. The dates span three calendar days with both ends counted,
    // and the premium has to fit the plan, the dates and the count. The count of 1 matches the
    // single id in policyUserIdJson, and digits 7 to 14 of docNo, 19800101, are the birth date
    // given below. Change them together, or the server may refuse the order.
    return {.startDate = "2030-05-01 00:00:00",
            .endDate = "2030-05-03 23:59:59",
            .premium = "9.00",
            .saleType = "2",
            .userId = "1",
            .docType = "01",
            .docNo = "440101198001011239",
            .email = "w@example.com",
            .name = "王五",
            .birthDate = "1980-01-01",
            .phoneNo = "13300000000",
            .customType = "1",
            .productPlanId = "11",
            .noticePhone = "13300000000",
            .policyUserIdJson = R"(["301"])",
            .reserved1 = "电子保单",
            .count = "1"};
}

// Creates an order, reads back the holder that was stored with it, then changes the order twice:
// once with the right premium and once with a wrong one.
TEST_F(CatalogueServices, OrderCreationStoresTheHolderAndTheOrderCanBeChanged)
{
    signIn("1", "1");
    std::optional<PlacedOrder> order;
    O::requestAddOrderWithStartDate(wangWuOrder(),
                                    splitAnswer([&](const PlacedOrder& created) { order = created; },
                                                [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return order.has_value(); }));
    EXPECT_FALSE(order->policyNo.empty());
    // The price comes back as money and, written as text, must equal the premium that was sent.
    EXPECT_EQ(order->price.text(), "9.00");

    // The outer optional says whether the answer has come, the inner one whether the user has a
    // holder. With a single optional, "no holder" would look like "no answer yet" and the wait
    // would time out.
    std::optional<std::optional<PolicyHolder>> holder;
    O::requestPolicyHolderListWithUserid(
        "1", splitAnswer([&](const std::optional<PolicyHolder>& stored) { holder = stored; },
                         [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return holder.has_value(); }));
    ASSERT_TRUE(*holder);
    EXPECT_EQ((*holder)->name, "王五");
    EXPECT_EQ((*holder)->docNo, "440101198001011239");
    EXPECT_EQ((*holder)->insuredType, "1");

    bool changed = false;
    // This change gives no customerType and no holder details, and it is sent. With customerType
    // "1" the details are required, as CallsMissingWhatTheyNeedFailWithoutSending shows.
    auto task = O::updateOrderWithUserid(
        {.userid = "1", .policyNo = order->policyNo, .premium = "9.00", .count = "1"},
        splitAnswer([&] { changed = true; }, [](const NSError& error) { FAIL() << error.localizedDescription; }));
    // A call that goes out returns a task; one that is held back returns none.
    ASSERT_TRUE(task);
    ASSERT_TRUE(waitFor([&] { return changed; }));

    // The server prices orders as the application does: a premium that does not match is refused.
    std::string refusal;
    // The same change as before except for the premium, 25.00 where the order costs 9.00, so the
    // refusal can be put down to the price.
    O::updateOrderWithUserid({.userid = "1", .policyNo = order->policyNo, .premium = "25.00", .count = "1"},
                             splitAnswer([] { FAIL() << "a premium that does not match the plan"; },
                                         [&](const NSError& error) { refusal = error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return !refusal.empty(); }));
}

// A user without a stored holder is a success with an empty value. Callers must therefore be ready
// for null in the success block and cannot count on an error.
TEST_F(CatalogueServices, HolderOfAUserWithoutOneIsNull)
{
    signIn("77", "1");
    std::optional<std::optional<PolicyHolder>> holder;
    O::requestPolicyHolderListWithUserid(
        "77", splitAnswer([&](const std::optional<PolicyHolder>& stored) { holder = stored; },
                          [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return holder.has_value(); }));
    EXPECT_FALSE(*holder);
}

// ---------------------------------------------------------------- failures

TEST_F(CatalogueServices, ServerRefusalReachesTheFailureBlockWithItsMessage)
{
    // Doubles as the signal for the wait, which ends once a text has arrived. A failure with an
    // empty message would time out here.
    std::string failure;
    G::requestGuaranteeInsuranceWithProductId(
        "999", "0",
        splitAnswer([](const auto&) { FAIL() << "no such product"; },
                    [&](const NSError& error) { failure = error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return !failure.empty(); }));
    EXPECT_EQ(failure, "产品不存在");

    // Zero means no answer yet, which works because the expected error code is not zero.
    long code = 0;
    std::string text;
    // Page 9 lies beyond the data: with ten products to a page, the 33 samples end on page 4.
    InsuranceCore::queryProductListWithType(
        0, 3, 9,
        splitAnswer([](const auto&) { FAIL() << "page past the end"; },
                    [&](const NSError& error) { code = error.code, text = error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return code != 0; }));
    // The server's own result code must survive as the error's code, so that callers can tell the
    // end of the list from other failures.
    EXPECT_EQ(code, 600);
    EXPECT_EQ(text, "没有更多产品了");
}

// A created order is its number, a text, and its price, money: a reply without them is a damaged
// one, and no caller gets an order from it.
TEST_F(CatalogueServices, AnOrderReplyWithoutATextNumberOrAMoneyPriceIsADamagedOne)
{
    signIn("1", "1");
    // The proxy stands between the application and the sandbox and alters the reply to the order
    // call. It has to live until the loop has finished, since pointAt sends the calls to its port.
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    using Change = std::function<void(json&)>;
    // Each entry spoils one field and leaves the rest of the reply intact, so a failure points at
    // the check for that field. The last two differ in kind: 九元 is not a number, while -9.00 is
    // one but is below zero.
    const std::vector<std::pair<const char*, Change>> damages = {
        {"number a number", [](json& e) { e["msg"]["policyNo"] = 20300501; }},
        {"number blank", [](json& e) { e["msg"]["policyNo"] = " "; }},
        {"no price", [](json& e) { e["msg"].erase("price"); }},
        {"price a word", [](json& e) { e["msg"]["price"] = "九元"; }},
        {"price negative", [](json& e) { e["msg"]["price"] = "-9.00"; }},
    };
    for (const auto& [name, change] : damages) {
        SCOPED_TRACE(name);
        proxy.damage(sandbox->pathForKey("createLocalOrder"), {name, DamagingProxy::onEnvelope(change)});
        std::optional<std::string> failure;
        // The success block also fills `failure`, so an order that is wrongly accepted ends the
        // wait at once and shows its number in the failed comparison instead of running into the
        // timeout.
        O::requestAddOrderWithStartDate(
            wangWuOrder(), splitAnswer([&](const PlacedOrder& order) { failure = "an order " + order.policyNo; },
                                       [&](const NSError& error) { failure = error.localizedDescription; }));
        ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
        EXPECT_EQ(*failure, NXNetworkCore::kBadEnvelopeText);
    }
}

// Calls that need a signed-in user or a policy number answer through the failure block unsent.
TEST_F(CatalogueServices, CallsMissingWhatTheyNeedFailWithoutSending)
{
    // Collects the texts in the order in which the failure blocks run. The indexes checked at the
    // end rely on that being the order of the calls: 0 to 2 favorites, 3 and 4 the two lists, 5
    // the creation, 6 and 7 the changes.
    std::vector<std::string> texts;
    // Shared by all eight calls, so domain and code are checked for each. Together they mark an
    // error that arose before anything was sent, as opposed to a refusal by the server.
    auto collect = [&texts](const NSError& error) {
        EXPECT_EQ(error.domain, ServiceError::kNotSentDomain);
        EXPECT_EQ(error.code, ServiceError::kNotSentCode);
        texts.push_back(error.localizedDescription);
    };
    // The missing task tells the caller that nothing was sent, yet the failure block still runs,
    // so callers can do their clean-up there in both cases.
    EXPECT_FALSE(FavoriteCore::queryFavoriteListWithSuccess(splitAnswer([](const auto&) { FAIL(); }, collect)));
    EXPECT_FALSE(FavoriteCore::addToFavorite("1", splitAnswer([](const auto&) { FAIL(); }, collect)));
    EXPECT_FALSE(FavoriteCore::deleteFavorite("1", splitAnswer([] { FAIL(); }, collect)));
    O::requestPolicyHolderListWithUserid("", splitAnswer([](const auto&) { FAIL(); }, collect));
    // A user id of blanks counts as missing, just like the empty one in the call above.
    O::requestAcciInsuredListWithUserid(" ", splitAnswer([](const auto&) { FAIL(); }, collect));
    // Everything here is filled in except the user and the holder's details. The answer must name
    // the missing sign-in, which is checked at index 5.
    O::requestAddOrderWithStartDate({.startDate = "a",
                                     .endDate = "b",
                                     .premium = "1.00",
                                     .saleType = "2",
                                     .customType = "1",
                                     .productPlanId = "11",
                                     .policyUserIdJson = R"(["1"])",
                                     .count = "1"},
                                    splitAnswer([](const auto&) { FAIL(); }, collect));
    EXPECT_FALSE(O::updateOrderWithUserid({.userid = "1"}, splitAnswer([] { FAIL(); }, collect)));
    // Has the policy number that the call before it lacks, so it gets one step further: for
    // customerType "1" a birth date alone is not enough.
    EXPECT_FALSE(
        O::updateOrderWithUserid({.userid = "1", .policyNo = "TRX1", .birthDate = "1990-01-01", .customerType = "1"},
                                 splitAnswer([] { FAIL(); }, collect)));
    EXPECT_TRUE(texts.empty()); // answered on a later turn, like a reply

    // Waits for all eight answers, since the texts are then read by index.
    ASSERT_TRUE(waitFor([&] { return texts.size() == 8; }));
    EXPECT_EQ(texts[0], FavoriteCore::kNotSignedInText);
    EXPECT_EQ(texts[3], O::kNotSignedInText);
    EXPECT_EQ(texts[5], O::kNotSignedInText);
    EXPECT_EQ(texts[6], O::kMissingPolicyNoText);
    EXPECT_EQ(texts[7], O::kMissingHolderDetailsText);
    // The proof that nothing was sent: the sandbox has recorded no request at all.
    EXPECT_TRUE(sandbox->receivedRequests().empty());
}

// Starts three calls against a port where nobody listens and holds them to the same outcome, so
// that a screen can show the same text whichever service it used.
TEST_F(CatalogueServices, ClosedPortFailsEveryKindOfCallWithTheTransportError)
{
    pointAtClosedPort();
    std::string newer;
    long olderCode = 0;
    std::string older;
    std::string themes;
    G::requestGuaranteeListWithType(
        0, 0,
        splitAnswer([](const auto&) { FAIL(); }, [&](const NSError& error) { newer = error.localizedDescription; }));
    InsuranceCore::queryProductListWithType(
        0, 0, 1,
        splitAnswer([](const auto&) { FAIL(); },
                    [&](const NSError& error) { olderCode = error.code, older = error.localizedDescription; }));
    InsuranceCore::querySpecialthemeListWithTitle(
        "",
        splitAnswer([](const auto&) { FAIL(); }, [&](const NSError& error) { themes = error.localizedDescription; }));
    // All three calls are under way at once and may fail in any order, so the wait needs a text
    // from each.
    ASSERT_TRUE(waitFor([&] { return !newer.empty() && !older.empty() && !themes.empty(); }));
    EXPECT_EQ(themes, newer); // the session's own text for a refused connection
    EXPECT_EQ(older, newer);
    // A refused connection keeps its NSURLError code on the way through queryProductListWithType
    // and is not replaced by a code of the service.
    EXPECT_EQ(olderCode, NSURLErrorCannotConnectToHost);
}

// ---------------------------------------------------------------- reply reading (stub server)

struct ReplyCase {
    // One prepared reply and what the service must make of it. Both suites below share the type,
    // but they treat an empty `failure` differently.
    const char* name;
    std::string body;
    // Handed to answerWith together with the body. It is empty in all rows but ReplyHeaderCode,
    // where it turns a body that would succeed into a failure.
    std::string resultHeader;
    bool succeeds;
    std::string failure; // empty: any text
};

// Replaces the sandbox's data with fixed replies, to pin down how the detail call reads the
// envelope around them.
class GuaranteeReplyReading : public CatalogueSandboxTest, public ::testing::WithParamInterface<ReplyCase> {};

// The text "0" is a success. A nonzero code, whether text or number, is a refusal that carries the
// server's message, or 请求失败 if there is none: "600" gives 暂无数据 and the number 5 gives 参数错误. The
// number 0 and false are neither, and count as a damaged reply.
TEST_P(GuaranteeReplyReading, ResultCodeIsReadAsAnInteger)
{
    const auto& c = GetParam();
    answerWith(c.body, c.resultHeader);
    std::optional<InsuranceDetailModel> product;
    std::optional<std::string> failure;
    G::requestGuaranteeInsuranceWithProductId(
        "1", "0",
        splitAnswer([&](const auto& detail) { product = detail; },
                    [&](const NSError& error) { failure = error.localizedDescription; }));
    // Either block ends the wait, so a wrong outcome fails on the next line with its message and
    // not by timeout.
    ASSERT_TRUE(waitFor([&] { return product || failure; }));
    EXPECT_EQ(product.has_value(), c.succeeds) << failure.value_or("");
    if (!c.succeeds) {
        // Holds even for rows that leave the text open: whatever goes wrong, the user must be
        // given some message.
        EXPECT_FALSE(failure.value_or("").empty());
        if (!c.failure.empty()) {
            EXPECT_EQ(failure, c.failure);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, GuaranteeReplyReading,
    ::testing::Values(
        ReplyCase{"TextZero", R"({"resultCode":"0","msg":{"id":1}})", "", true, ""},
        // Success is the text "0" only.
        ReplyCase{"NumberZero", R"({"resultCode":0,"msg":{"id":1}})", "", false, "服务器返回的数据格式不正确"},
        ReplyCase{"FalseAsZero", R"({"resultCode":false,"msg":{"id":1}})", "", false, "服务器返回的数据格式不正确"},
        ReplyCase{"NoRecords", R"({"resultCode":"600","resultMsg":"暂无数据"})", "", false, "暂无数据"},
        ReplyCase{"NumberFive", R"({"resultCode":5,"resultMsg":"参数错误"})", "", false, "参数错误"},
        ReplyCase{"CodeWithoutMessage", R"({"resultCode":"7"})", "", false, "请求失败"},
        ReplyCase{"MissingResultCode", R"({"resultMsg":"ok","msg":{"id":1}})", "", false, ""},
        ReplyCase{"UnreadableResultCode", R"({"resultCode":"ok","msg":{"id":1}})", "", false, ""},
        ReplyCase{"NotJSON", "<html>busy</html>", "", false, "服务器返回的数据格式不正确"},
        ReplyCase{"NotAnObject", R"([{"resultCode":"0"}])", "", false, "服务器返回的数据格式不正确"},
        // Anyone on the plain-HTTP path can send this: refused, not a stack overflow.
        ReplyCase{"NestedAHundredThousandLevels",
                  R"({"resultCode":"0","msg":)" + std::string(100000, '[') + std::string(100000, ']') + "}", "", false,
                  "服务器返回的数据格式不正确"},
        ReplyCase{"ReplyHeaderCode", R"({"resultCode":"0","msg":{"id":1}})", "5/0/x/y/0", false, "请求失败"}),
    [](const auto& info) { return std::string(info.param.name); });

class ThemeReplyReading : public CatalogueSandboxTest, public ::testing::WithParamInterface<ReplyCase> {};

// The theme call reads its reply by similar rules, but here the records count too: a single theme
// without its image makes the whole reply a failure.
TEST_P(ThemeReplyReading, ResultCodeMustBeTheTextZero)
{
    const auto& c = GetParam();
    answerWith(c.body, c.resultHeader);
    // Set when the success block runs, and it ends the wait. That the block was also handed a list
    // is checked separately below.
    bool succeeded = false;
    std::optional<std::vector<SpecialThemeModel>> themes;
    std::optional<std::string> failure;
    InsuranceCore::querySpecialthemeListWithTitle(
        "", splitAnswer([&](const auto& list) { succeeded = true, themes = list; },
                        [&](const NSError& error) { failure = error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return succeeded || failure; }));
    EXPECT_EQ(succeeded, c.succeeds);
    if (c.succeeds) {
        EXPECT_TRUE(themes.has_value());
    } else if (!c.failure.empty()) {
        // Where a row leaves the text open, as NotJSON does, it is enough that the failure block
        // ran.
        EXPECT_EQ(failure, c.failure);
    }
}

// The number 0 comes with the message "x" and an empty list, and neither may reach the caller: the
// failure must carry the text for a damaged reply. A proper refusal such as "9" keeps the server's
// message.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ThemeReplyReading,
    ::testing::Values(
        ReplyCase{
            "TextZero",
            R"({"resultCode":"0","msg":[{"id":1,"releasetime":"t","title":"a","image":"i","url":"u","description":"d","isreleased":1}]})",
            "", true, ""},
        ReplyCase{
            "ThemeWithoutImage",
            R"({"resultCode":"0","msg":[{"id":1,"releasetime":"t","title":"a","url":"u","description":"d","isreleased":1}]})",
            "", false, ServiceError::kBadReplyText},
        // Whatever text it carries, a code that cannot be read is a damaged reply.
        ReplyCase{"NumberZeroIsNotTheText", R"({"resultCode":0,"resultMsg":"x","msg":[]})", "", false,
                  ServiceError::kBadReplyText},
        ReplyCase{"Refused", R"({"resultCode":"9","resultMsg":"无专题"})", "", false, "无专题"},
        ReplyCase{"NotJSON", "oops", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueServices, FavoriteListDropsBadRecordsAndTakesAMissingListAsEmpty)
{
    signIn("1", "1");
    // Of the three records the middle one has no productId and must be dropped, while the others
    // are kept in their order. Ids may come as text or as number: productId "4" and collectionId 3
    // both end up as texts in the model.
    answerWith(R"({"resultCode":"0","msg":[{"collectionId":1,"productId":"4"},{"collectionId":2},)"
               R"({"collectionId":3,"productId":6,"description":"d"}]})");
    std::optional<std::vector<FavoriteModel>> favorites;
    FavoriteCore::queryFavoriteListWithSuccess(
        splitAnswer([&](const auto& list) { favorites = list; },
                    [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return favorites.has_value(); }));
    ASSERT_EQ(favorites->size(), 2u);
    EXPECT_EQ(favorites->at(0).productId, "4");
    EXPECT_EQ(favorites->at(1).collectionId, "3");
    // The reply's key description lands in the field description1.
    EXPECT_EQ(favorites->at(1).description1, "d");

    // A success without msg. For favorites this means an empty list, not an error.
    answerWith(R"({"resultCode":"0","resultMsg":"ok"})");
    // Clears the first answer. Otherwise the wait below would be satisfied at once and the old
    // list checked again.
    favorites.reset();
    FavoriteCore::queryFavoriteListWithSuccess(
        splitAnswer([&](const auto& list) { favorites = list; },
                    [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return favorites.has_value(); }));
    EXPECT_TRUE(favorites->empty());
}

// Pins down a case callers must know about: a success reply without a list runs neither the
// success nor the failure block, so work that waits for one of them does not go on.
TEST_F(CatalogueServices, ProductPageWithoutListCallsNeitherBlock)
{
    answerWith(R"({"resultCode":"0","resultMsg":"ok"})");
    bool called = false;
    InsuranceCore::queryProductListWithType(
        0, 3, 1, splitAnswer([&](const auto&) { called = true; }, [&](const NSError&) { called = true; }));
    // There is no event to wait for when nothing should happen, so the test gives the reply time
    // to arrive before it looks at the flag.
    letRepliesArrive();
    EXPECT_FALSE(called);
}

// Gives the test a suite name of its own, so it can be picked out with a filter separately from
// CatalogueServices.
class LongProductList : public CatalogueSandboxTest {};

// Makes the sandbox serve a list of a chosen length, checks it through both the full and the paged
// call, then goes back to the sample list.
TEST_F(LongProductList, ServesTheAskedCountWithDistinctIdsAndTheSampleListAfterwards)
{
    // Role "2" sees group products as well. A guest would get a filtered list, and the counts of
    // 1000 and 33 would not hold.
    signIn("2", "2");
    const auto list = [&] {
        std::optional<std::vector<GuaranteeModel>> products;
        G::requestGuaranteeListWithType(
            0, 0,
            splitAnswer([&](const auto& got) { products = got; },
                        [](const NSError& error) { FAIL() << error.localizedDescription; }));
        EXPECT_TRUE(waitFor([&] { return products.has_value(); }));
        return products.value_or(std::vector<GuaranteeModel>{});
    };
    setCatalogueProductCount(*sandbox, 1000);
    const auto many = list();
    ASSERT_EQ(many.size(), 1000u);
    std::set<std::string> ids;
    // Products without an id share the empty text in the set, so two of them would already push
    // the number of distinct ids below 1000.
    for (const auto& product : many)
        ids.insert(product.ID.value_or(""));
    EXPECT_EQ(ids.size(), 1000u);
    // A page past the sample list's end is served too.
    std::optional<std::vector<GuaranteeModel>> page;
    // Page 100 is the last one of 1000 products at ten to a page, numbers 991 to 1000, and must
    // therefore still be full.
    InsuranceCore::queryProductListWithType(
        0, 3, 100,
        splitAnswer([&](const auto& got) { page = got; },
                    [](const NSError& error) { FAIL() << error.localizedDescription; }));
    ASSERT_TRUE(waitFor([&] { return page.has_value(); }));
    EXPECT_EQ(page->size(), 10u);

    // Zero does not mean an empty catalogue: it brings back the sample list with its 33 products.
    setCatalogueProductCount(*sandbox, 0);
    EXPECT_EQ(list().size(), 33u);
}

} // namespace
