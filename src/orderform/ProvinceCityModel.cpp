/*
 * Fills the display address from another model's names, without any separator.
 */
#include "orderform/ProvinceCityModel.h"

void ProvinceCityModel::appendPropertyLocationWith(const ProvinceCityModel& model)
{
    provincesAddress = model.provinceName + model.cityName + model.areaName;
}
