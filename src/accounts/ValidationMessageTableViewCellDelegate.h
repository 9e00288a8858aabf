#pragma once

#include <string>

class ValidationMessageTableViewCell;

// Told the typed code when the verification-code row's field ends editing (optional).
class ValidationMessageTableViewCellDelegate {
public:
    virtual ~ValidationMessageTableViewCellDelegate() = default;
    virtual void validationMessageTableViewCell(ValidationMessageTableViewCell* cell,
                                                const std::string& validationFiledDidEndEidtingWithInfo)
    {
        (void)cell;
        (void)validationFiledDidEndEidtingWithInfo;
    }
};
