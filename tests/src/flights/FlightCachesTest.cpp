// The picker's grouping and recent cities, and the five cache keys: kept on disk, never empty.
#include "FlightTestSupport.h"

#include "flights/CityIndex.h"
#include "flights/FlightCaches.h"

#include <gtest/gtest.h>

namespace {

// Checks the grouping of cities into letter sections and the storage of the results under string
// keys. The grouping tests are pure: cacheCity builds the input, CityIndex keys, sorts and
// searches it, and cityNames reduces the result to names so that order shows in one comparison.
// The cache tests go through the static FlightCaches and read the raw keys back. Name dictionaries
// arrive from the server, so those tests wait or drain the main run loop before they look.
FlightCityModel cacheCity(const std::string& city, const std::string& code)
{
    return FlightCityModel{"", code, city, city + "机场"};
}

std::vector<std::string> cityNames(const std::vector<FlightCityModel>& cities)
{
    std::vector<std::string> names;
    for (const auto& city : cities)
        names.push_back(city.city);
    return names;
}

TEST(CityIndexTest, SectionKeysReadPlaceNames)
{
    struct Case {
        const char* name;
        const char* key;
    };
    // Several first characters have a second reading that would file the city elsewhere: 重庆 is
    // Chongqing, under C, though 重 is also read zhong. Empty names and names that start with a
    // digit share "#".
    const std::vector<Case> cases = {
        {"厦门", "X"}, {"长沙", "C"}, {"长春", "C"}, {"重庆", "C"},    {"蚌埠", "B"}, {"六盘水", "L"},
        {"北京", "B"}, {"安庆", "A"}, {"", "#"},     {"7号机场", "#"}, {"0站", "#"},  {"Zurich", "Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CityIndex::sectionKey(c.name), c.key) << c.name;
}

TEST(CityIndexTest, GroupsInListOrderWithHashLast)
{
    const auto keyed =
        CityIndex::keyCities({cacheCity("上海", "SHA"), cacheCity("3号城", "X3"), cacheCity("北京", "PEK"),
                              cacheCity("深圳", "SZX"), cacheCity("包头", "BAV"), cacheCity("安庆", "AQG")});
    const auto groups = CityIndex::classifyAndSortArray(keyed);
    // In character order "#" comes before "A", so a plain sort of the keys would put it first.
    EXPECT_EQ(CityIndex::sortedKeys(groups), (std::vector<std::string>{"A", "B", "S", "#"}));
    // Within a section the input order stays: 北京 was listed before 包头, although bao sorts before
    // bei.
    EXPECT_EQ(cityNames(groups.at("B")), (std::vector<std::string>{"北京", "包头"}));
    EXPECT_EQ(cityNames(groups.at("S")), (std::vector<std::string>{"上海", "深圳"}));

    // A search keeps matching names, regrouped; a transliteration matches nothing; empty gives all.
    const auto found = CityIndex::classifyAndSortArray(CityIndex::search(keyed, "海"));
    EXPECT_EQ(CityIndex::sortedKeys(found), (std::vector<std::string>{"S"}));
    EXPECT_TRUE(CityIndex::search(keyed, "shanghai").empty());
    EXPECT_EQ(CityIndex::search(keyed, "").size(), keyed.size());
}

TEST(CityIndexTest, RecentCitiesKeepSixNewestFirst)
{
    std::vector<FlightCityModel> recent;
    for (const char* code : {"A1", "A2", "A3", "A4", "A5", "A6"})
        recent = CityIndex::rememberCity(recent, cacheCity(code, code));
    // The loop leaves A6 to A1; the seventh city goes in front and A1 drops off the end.
    recent = CityIndex::rememberCity(recent, cacheCity("A7", "A7"));
    EXPECT_EQ(cityNames(recent), (std::vector<std::string>{"A7", "A6", "A5", "A4", "A3", "A2"}));
    // A4 is already in the list, so it moves to the front instead of appearing twice, and nothing
    // drops off.
    recent = CityIndex::rememberCity(recent, cacheCity("A4", "A4"));
    EXPECT_EQ(cityNames(recent), (std::vector<std::string>{"A4", "A7", "A6", "A5", "A3", "A2"}));
}

class FlightCachesTest : public FlightServiceTest {};

TEST_F(FlightCachesTest, KeysSurviveANewCacheInstance)
{
    const std::vector<FlightCityModel> cities = {cacheCity("厦门", "XMN"), cacheCity("北京", "PEK")};
    FlightCaches::storeCityList(cities, CityIndex::classifyAndSortArray(CityIndex::keyCities(cities)));
    FlightCaches::rememberSelectedCity(cities[0]);

    // A second instance on the same name sees what was stored, not what the first one merely holds
    // in its own members.
    KeyValueCache reopened(FlightCaches::kCacheName);
    ASSERT_TRUE(reopened.objectForKey("kTotalCityList"));
    EXPECT_EQ(reopened.objectForKey("kTotalCityList")->size(), 2u);
    EXPECT_EQ(reopened.objectForKey("kSortedCityDic")->at("X").front().value("city", ""), "厦门");
    EXPECT_EQ(reopened.objectForKey("kLastlySelectedCity")->front().value("szm", ""), "XMN");
    EXPECT_EQ(cityNames(*FlightCaches::totalCityList()), (std::vector<std::string>{"厦门", "北京"}));
}

TEST_F(FlightCachesTest, EmptyListsAreNotKept)
{
    FlightCaches::storeCityList({}, {});
    EXPECT_FALSE(FlightCaches::cache().containsObjectForKey("kTotalCityList"));
    EXPECT_FALSE(FlightCaches::totalCityList());

    StubServer stub;
    pointAt(stub.port());
    stub.setResponder([](const httplib::Request&, httplib::Response& response) {
        response.set_content(envelope(nlohmann::json::array()), "application/json");
    });
    FlightCaches::requestListAirportData();
    ASSERT_TRUE(waitFor([&] { return stub.received().size() >= 2; }));
    // Runs what is queued on the main loop before the absence of both dictionaries is checked.
    NSRunLoop::mainRunLoop().drain();
    EXPECT_FALSE(FlightCaches::airlineNames());
    // The trailing blank belongs to the key. Without it this would look up another key and pass
    // whatever was stored.
    EXPECT_FALSE(FlightCaches::cache().containsObjectForKey("CityItemDic "));
}

TEST_F(FlightCachesTest, NameDictionariesAreFetchedOnceAndStored)
{
    FlightCaches::requestListAirportData();
    ASSERT_TRUE(waitFor([&] { return FlightCaches::airlineNames() && FlightCaches::airportNames(); }));
    EXPECT_EQ(FlightCaches::airlineNames()->value("MF", ""), "厦门航空");
    EXPECT_EQ(FlightCaches::cache().objectForKey("CityItemDic ")->value("XMN", ""), "厦门高崎");
    EXPECT_EQ(requestsTo("/flightMessage/selectflightlzm").size(), 1u);
    EXPECT_EQ(requestsTo("/flightMessage/selectfiguretwo").size(), 1u);

    // With both dictionaries stored, a second call must send nothing, so the counts below stay at
    // one.
    FlightCaches::requestListAirportData();
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(requestsTo("/flightMessage/selectflightlzm").size(), 1u);
    EXPECT_EQ(requestsTo("/flightMessage/selectfiguretwo").size(), 1u);
}

} // namespace
