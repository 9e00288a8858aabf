#pragma once

#include <string>

// Where an insured property stands: province, city and district names and codes, the street
// address and the three names joined for display. Screens share one object through shared_ptr.
struct ProvinceCityModel {
    std::string provinceName;
    std::string cityName;
    std::string areaName;
    std::string provinceCode;
    std::string cityCode;
    std::string areaCode;
    std::string detialAddress;
    std::string provincesAddress;

    // provincesAddress becomes the other model's province, city and district names joined.
    void appendPropertyLocationWith(const ProvinceCityModel& model);
};
