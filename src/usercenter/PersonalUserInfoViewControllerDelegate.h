#pragma once

#include "common/TouristModel.h"

class PersonalUserInfoViewController;

// Told the profile after every saved change (already archived).
class PersonalUserInfoViewControllerDelegate {
public:
    virtual ~PersonalUserInfoViewControllerDelegate() = default;
    virtual void personalUserInfoViewController(PersonalUserInfoViewController* screen, const TouristModel& model) = 0;
};
