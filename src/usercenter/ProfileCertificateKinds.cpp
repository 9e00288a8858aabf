/*
 * Keeps one fixed table of certificate types and converts between code, shown name and table
 * position. The conversions spell out codes and positions themselves, so reordering or extending
 * the table means changing them too.
 */
#include "usercenter/ProfileCertificateKinds.h"

#include "common/NXText.h"
#include "common/NXValidators.h"

namespace ProfileCertificateKinds {

const std::array<ProfileCertificateKind, 3>& all()
{
    static const std::array<ProfileCertificateKind, 3> kinds = {{
        {"二代身份证", "01", 2, 7, &NXValidators::checkidentityCardNum},
        {"护照", "03", 13, 17, &NXValidators::checkPassPortNum},
        {"港澳通行证", "11", 22, 9, &NXValidators::checkHongKongorMacauPassPortNum},
    }};
    return kinds;
}

size_t indexOfCode(const std::string& code)
{
    if (NXText::isBlankString(code) || code == "01")
        return 0;
    return code == "03" ? 1 : 2;
}

std::string codeOfName(const std::string& name)
{
    if (name == all()[0].name)
        return "01";
    return name == all()[1].name ? "03" : "11";
}

bool checkCardWithCardType(size_t index, const std::string& number)
{
    // The range test comes first, so index 3 gives false without reading past the table.
    return index < all().size() && all()[index].check(number);
}

} // namespace ProfileCertificateKinds
