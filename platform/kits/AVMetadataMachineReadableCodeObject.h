#pragma once

#include "UIGeometry.h"

#include <string>

inline constexpr const char* AVMetadataObjectTypeEAN13Code = "org.gs1.EAN-13";
inline constexpr const char* AVMetadataObjectTypeEAN8Code = "org.gs1.EAN-8";
inline constexpr const char* AVMetadataObjectTypeCode128Code = "com.intermec.Code128";
inline constexpr const char* AVMetadataObjectTypeQRCode = "org.iso.QRCode";

// One code that the camera read: its kind, its text and where it lies in the frame (normalised,
// (0, 0) top left to (1, 1) bottom right of the landscape frame).
struct AVMetadataMachineReadableCodeObject {
    std::string type;
    std::string stringValue;
    CGRect bounds = CGRectZero;
};
