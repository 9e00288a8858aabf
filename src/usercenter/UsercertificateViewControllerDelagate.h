#pragma once

#include <string>

// Told the certificate that the server accepted: number, legal name and type code.
class UsercertificateViewControllerDelagate {
public:
    virtual ~UsercertificateViewControllerDelagate() = default;
    virtual void updateUserCardInfoWithCardNo(const std::string& cardNo, const std::string& userCardRelName,
                                              const std::string& carType)
    {
        (void)cardNo;
        (void)userCardRelName;
        (void)carType;
    }
};
