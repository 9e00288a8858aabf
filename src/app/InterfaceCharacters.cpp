/*
 * Turns four body sizes, each adjusted by DesignSpace::fontSize, into system fonts, and hands out
 * the character list as it stands.
 */
#include "app/InterfaceCharacters.h"

#include "app/InterfaceCharacterList.h"
#include "ui/DesignSpace.h"

std::vector<UIFont> InterfaceCharacters::fonts()
{
    std::vector<UIFont> fonts;
    for (const double size : {14, 15, 12, 16})
        fonts.push_back(UIFont::systemFontOfSize(DesignSpace::fontSize(size)));
    return fonts;
}

const char* InterfaceCharacters::text()
{
    return kInterfaceCharacterList;
}
