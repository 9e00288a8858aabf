#pragma once

#include <string>

// What the four company registration screens collect, handed on from each step to the next.
class CompanyRegistModel {
public:
    std::string enterprisename;
    std::string enterprisenickname;
    std::string telephone;
    std::string corporategender;
    std::string enterprisetype;
    std::string travelagenttype;
    std::string province;
    std::string city;
    std::string region;
    std::string address;
    std::string creditcode;
    std::string creditcodepicture;
    std::string corporatename;
    std::string birthday;
    std::string phone;
    std::string password;
    std::string email;
};
