// Damaged entries of the disk caches: a stored value of the key-value cache (the flight caches read
// theirs from it) and a picture file of the web image cache.
#include "Database.h"
#include "FuzzHome.h"
#include "KeyValueCache.h"
#include "NSFileManager.h"
#include "WebImageCache.h"
#include "flights/FlightCaches.h"

#include <cstdint>
#include <string>

// Puts the same input bytes behind five flight cache keys and into one picture file, then reads
// them back through the application's own readers. The results are dropped, since only a crash or
// a sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Has to come first: it sets TRAVONIX_HOME and creates the folder before a cache path is asked
    // for.
    FuzzHome::home();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string cachePath = NSFileManager::cachesDirectory() + "/" + FlightCaches::kCacheName + ".sqlite";
    {
        KeyValueCache cache(FlightCaches::kCacheName); // makes the table
    }
    {
        // The row is written through plain SQL, past the cache's own encoding, so the bytes arrive
        // unaltered.
        Database db(cachePath);
        db.open();
        for (const char* key : {FlightCaches::kAirportDic, FlightCaches::kCityItemDic, FlightCaches::kTotalCityList,
                                FlightCaches::kSortedCityDic, FlightCaches::kLastlySelectedCity})
            db.executeUpdate("INSERT OR REPLACE INTO cache (key, value) VALUES (?, ?)", {key, bytes});
    }
    KeyValueCache cache(FlightCaches::kCacheName);
    cache.objectForKey(FlightCaches::kTotalCityList);
    FlightCaches::cache().removeAllObjects(); // the shared cache reads the file anew
    {
        // Written again after the clearing, so that the FlightCaches readers below find the
        // damaged values.
        Database db(cachePath);
        db.open();
        for (const char* key : {FlightCaches::kAirportDic, FlightCaches::kCityItemDic, FlightCaches::kTotalCityList,
                                FlightCaches::kSortedCityDic, FlightCaches::kLastlySelectedCity})
            db.executeUpdate("INSERT OR REPLACE INTO cache (key, value) VALUES (?, ?)", {key, bytes});
    }
    FlightCaches::airlineNames();
    FlightCaches::airportNames();
    FlightCaches::totalCityList();
    FlightCaches::sortedCityDic();
    FlightCaches::lastlySelectedCities();

    static WebImageCache images(FuzzHome::home() + "/images");
    NSFileManager::defaultManager().createDirectoryAtPath(FuzzHome::home() + "/images");
    NSFileManager::defaultManager().createFileAtPath(images.defaultCachePathForKey("http://127.0.0.1/p.png"), bytes);
    // Without this, a picture kept in memory from an earlier input could answer in place of the
    // file just written.
    images.clearMemory();
    images.imageFromDiskCacheForKey("http://127.0.0.1/p.png");
    return 0;
}
