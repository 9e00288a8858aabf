#pragma once

#include <nlohmann/json.hpp>

// Receives the card scanner's answer: {"姓名": name, "证件号": certificate number}.
class CameraViewControllerDelegate {
public:
    virtual ~CameraViewControllerDelegate() = default;
    virtual void scanResultWithDictionary(const nlohmann::json& dictionary) { (void)dictionary; }
};
