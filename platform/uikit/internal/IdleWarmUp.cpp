#include "IdleWarmUp.h"

#include "Digest.h"
#include "FontWarmUp.h"
#include "GlyphWarmUp.h"
#include "NSDateFormatter.h"

#include <ctime>
#include <iterator>

namespace {

// A date formatted and parsed as screens do, in the device's time zone.
void setUpDateFormatting()
{
    const NSDateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    (void)formatter.dateFromString(formatter.stringFromDate(static_cast<NSTimeInterval>(std::time(nullptr))));
}

void setUpDigest()
{
    (void)md5Hex({});
}

constexpr void (*kLibrarySetUps[])() = {setUpDateFormatting, setUpDigest};
constexpr size_t kLibrarySteps = std::size(kLibrarySetUps);

size_t& librarySetUpsDone()
{
    static size_t done = 0;
    return done;
}

} // namespace

size_t IdleWarmUp::remaining()
{
    return FontWarmUp::remaining() + kLibrarySteps - librarySetUpsDone();
}

bool IdleWarmUp::runNext(double scale)
{
    // The launch has settled: the characters queued for the worker are drawn now, if not yet.
    GlyphWarmUp::start();
    if (FontWarmUp::remaining() > 0)
        FontWarmUp::loadNext(scale);
    else if (size_t& done = librarySetUpsDone(); done < kLibrarySteps)
        kLibrarySetUps[done++]();
    return remaining() > 0;
}

void IdleWarmUp::restart()
{
    FontWarmUp::restart();
    librarySetUpsDone() = 0;
}
