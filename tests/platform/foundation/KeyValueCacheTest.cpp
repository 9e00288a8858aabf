/*
 * Checks that values put in a named cache can be read back, replaced and removed through another
 * handle to the same name. Each test writes through one handle, then asks cacheWithName for that
 * name again and compares what the second handle returns.
 */
#include "PlatformTest.h"

#include "KeyValueCache.h"
#include "NSFileManager.h"

using KeyValueCacheTest = PlatformTest;

TEST_F(KeyValueCacheTest, ValuesSurviveANewInstance)
{
    const nlohmann::json order = {{"orderNo", "A1"}, {"amount", 12.5}, {"items", {1, 2, 3}}, {"city", "杭州"}};
    {
        auto cache = KeyValueCache::cacheWithName("persist");
        // Values outlast the handle that stored them, so entries left under this name by earlier
        // use are cleared first.
        cache->removeAllObjects();
        cache->setObject(order, "order");
        cache->setObject("text", "plain");
        cache->setObject(7, "number");
        EXPECT_EQ(cache->objectForKey("order"), order);
    }
    // The cache name is also the file name: "persist" becomes persist.sqlite in the caches
    // directory, and a change to that rule would fail here.
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(NSFileManager::cachesDirectory() + "/persist.sqlite"));

    auto reopened = KeyValueCache::cacheWithName("persist");
    EXPECT_EQ(reopened->name(), "persist");
    EXPECT_TRUE(reopened->containsObjectForKey("order"));
    EXPECT_EQ(reopened->objectForKey("order"), order);
    EXPECT_EQ(reopened->objectForKey("plain"), "text");
    EXPECT_EQ(reopened->objectForKey("number"), 7);
    EXPECT_FALSE(reopened->objectForKey("absent"));
    EXPECT_FALSE(reopened->containsObjectForKey("absent"));
}

TEST_F(KeyValueCacheTest, RemovalReachesTheDisk)
{
    auto cache = KeyValueCache::cacheWithName("removal");
    cache->setObject({{"a", 1}}, "one");
    cache->setObject({{"b", 2}}, "two");
    cache->setObject({{"c", 3}}, "three");
    cache->removeObjectForKey("one");
    cache->setObject(nullptr, "two"); // storing nothing removes the entry
    EXPECT_FALSE(cache->containsObjectForKey("one"));
    EXPECT_FALSE(cache->containsObjectForKey("two"));
    EXPECT_TRUE(cache->containsObjectForKey("three"));

    // Opened while the first handle is still alive, so the removals must show without that handle
    // being closed.
    auto other = KeyValueCache::cacheWithName("removal");
    EXPECT_FALSE(other->containsObjectForKey("one"));
    EXPECT_FALSE(other->containsObjectForKey("two"));
    EXPECT_EQ(other->objectForKey("three"), (nlohmann::json{{"c", 3}}));

    cache->setObject("replaced", "three");
    EXPECT_EQ(KeyValueCache::cacheWithName("removal")->objectForKey("three"), "replaced");
    cache->removeAllObjects();
    EXPECT_FALSE(cache->containsObjectForKey("three"));
    EXPECT_FALSE(KeyValueCache::cacheWithName("removal")->containsObjectForKey("three"));
}
