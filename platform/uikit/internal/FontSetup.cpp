#include "FontSetup.h"

#include "UIFont.h"

#include <fontconfig/fontconfig.h>

#include <string>

namespace {

// Where the system's packages put the CJK faces and the fallback faces.
constexpr const char* kFontFolders[] = {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/dejavu"};
constexpr const char* kRuleFolder = "/usr/share/fontconfig/conf.avail";
// The system's rules that change which face draws a text or how: hinting and smoothing defaults,
// generic family names, the fallback order, and slanted or bold faces made from upright ones.
constexpr const char* kRules[] = {"10-hinting-slight", "10-yes-antialias", "11-lcdfilter-default", "45-generic",
                                  "49-sansserif",      "60-latin",         "90-synthetic"};

std::string applicationFontsConfiguration()
{
    std::string xml = "<?xml version=\"1.0\"?><fontconfig>";
    for (const char* folder : kFontFolders)
        xml += std::string("<dir>") + folder + "</dir>";
    xml += "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>";
    for (const char* rule : kRules)
        xml += std::string("<include ignore_missing=\"yes\">") + kRuleFolder + "/" + rule + ".conf</include>";
    return xml + "</fontconfig>";
}

bool hasFamily(FcConfig* config, const std::string& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = FcFontList(config, pattern, objects);
    const bool any = found && found->nfont > 0;
    if (found)
        FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return any;
}

} // namespace

void FontSetup::useApplicationFonts()
{
    FcConfig* config = FcConfigCreate();
    const std::string xml = applicationFontsConfiguration();
    const bool built = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse) &&
                       FcConfigBuildFonts(config) && hasFamily(config, UIFont::systemFamily());
    // The current configuration holds its own reference; without one the library loads the system's.
    if (built)
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}
