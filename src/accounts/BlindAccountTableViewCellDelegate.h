#pragma once

class UISwitch;

// Told when the user flips a binding row's switch.
class BlindAccountTableViewCellDelegate {
public:
    virtual ~BlindAccountTableViewCellDelegate() = default;
    virtual void changeSwichBtnStatus(long indexRow, UISwitch* swichBtn) = 0;
};
