/*
 * Finds a card in a BGRA picture by decoding a QR code in the region of interest, then takes the
 * card's type and numbered fields from the code's text. readCard() is the core: the frame checks
 * run it on the caller's pixels, while recognition runs it on the copy that loadImage() keeps and
 * leaves the fields for getFieldValue(). The engine must be initialised first, and an image loaded
 * before recognising or saving. One mutex covers the shared state: the public methods that touch
 * it take the lock, and readCard(), recognizeLocked() and writeJPEG() expect it held.
 */
#include "CardRecognizer.h"

#include "BarcodeReading.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "UIImage.h"

#include "internal/CairoBridge.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kCardMagic = "TRAVONIX-CARD";
// Codes whose edges are spread over more than about three pixels are out of focus.
constexpr double kSharpnessThreshold = 0.3;

// The bytes run blue, green, red. The weights add up to 1, so the result stays within 0 to 255.
double luminance(const uint8_t* p)
{
    return 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
}

// About 1 / the width of the edges in the box: the sum of squared steps over the sum of steps,
// divided by the contrast. A crisp black-white step gives 1; a blurred one spreads and gives less.
double edgeSharpness(const uint8_t* bgra, int width, int height, int left, int top, int right, int bottom)
{
    // The caller's right and bottom may equal the frame's width and height, so they are brought
    // back to the last pixel before anything is read.
    left = std::clamp(left, 0, width - 1);
    right = std::clamp(right, 0, width - 1);
    top = std::clamp(top, 0, height - 1);
    bottom = std::clamp(bottom, 0, height - 1);
    double sum = 0, squares = 0, low = 255, high = 0;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* row = bgra + static_cast<size_t>(y) * width * 4;
        for (int x = left; x < right; ++x) {
            const double here = luminance(row + x * 4);
            const double step = std::abs(luminance(row + (x + 1) * 4) - here);
            sum += step;
            squares += step * step;
            low = std::min(low, here);
            high = std::max(high, here);
        }
    }
    const double contrast = high - low;
    // A box one pixel wide or of a single shade has no steps, and returning here avoids a division
    // by zero. Faint patterns count as unsharp too.
    if (sum <= 0 || contrast < 32)
        return 0;
    // One step of 255 gives 65025 / 255 / 255 = 1. The same rise in four equal steps of 63.75
    // gives about 0.25, under kSharpnessThreshold; in three steps it gives 0.33 and passes.
    return squares / sum / contrast;
}

// Reads `key=value` lines after the magic line. Without that first line the type stays 0, which
// readCard() takes as no card.
std::map<int, std::string> parseFields(const std::string& text, int& type)
{
    std::map<int, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    type = 0;
    if (!std::getline(lines, line) || line != kCardMagic)
        return fields;
    while (std::getline(lines, line)) {
        // Only the first '=' splits the line, so `7=a=b` stores `a=b` under 7.
        const auto equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "type") {
            type = std::atoi(value.c_str());
            continue;
        }
        char* end = nullptr;
        const long index = std::strtol(key.c_str(), &end, 10);
        // The whole key must be a number from 0 to 99: `12` is kept, `12a` and `100` are dropped.
        // When an index comes twice, the later line wins.
        if (end && *end == '\0' && index >= 0 && index < 100)
            fields[static_cast<int>(index)] = value;
    }
    return fields;
}

} // namespace

int CardRecognizer::initRecognizer()
{
    std::lock_guard lock(m_mutex);
    m_initialised = true;
    return kOK;
}

void CardRecognizer::setROI(int left, int top, int right, int bottom)
{
    std::lock_guard lock(m_mutex);
    m_roiLeft = left;
    m_roiTop = top;
    m_roiRight = right;
    m_roiBottom = bottom;
}

void CardRecognizer::setSideCheck(int documentType)
{
    std::lock_guard lock(m_mutex);
    m_sideCheck = documentType;
}

// The stand-in always checks the region, the rotation and the card type.
void CardRecognizer::setRegionValidityDetection(int on)
{
    (void)on;
}
void CardRecognizer::setRotate180Detection(int on)
{
    (void)on;
}
void CardRecognizer::setIDCardTypeDetection(int on)
{
    (void)on;
}

int CardRecognizer::sideCheck() const
{
    std::lock_guard lock(m_mutex);
    return m_sideCheck;
}

int CardRecognizer::lastRotationMode() const
{
    std::lock_guard lock(m_mutex);
    return m_rotationMode;
}

// The caller must hold m_mutex, as the region and the initialised flag are read here.
std::optional<CardRecognizer::Card> CardRecognizer::readCard(const uint8_t* bgra, int width, int height) const
{
    if (!m_initialised || !bgra || width <= 0 || height <= 0)
        return std::nullopt;
    // An axis with an empty range falls back to the full frame on its own. A region of 100 to 900
    // across and 0 to 0 down in a 640 x 480 frame searches x 100 to 640 and y 0 to 480. Using left
    // and top as lower bounds keeps the size from going negative.
    const int left = std::clamp(m_roiRight > m_roiLeft ? m_roiLeft : 0, 0, width);
    const int top = std::clamp(m_roiBottom > m_roiTop ? m_roiTop : 0, 0, height);
    const int right = std::clamp(m_roiRight > m_roiLeft ? m_roiRight : width, left, width);
    const int bottom = std::clamp(m_roiBottom > m_roiTop ? m_roiBottom : height, top, height);
    BarcodeReading::Code code;
    if (!BarcodeReading::read(bgra, width, height, {left, top, right - left, bottom - top}, kTravonixCodeQR, true,
                              code))
        return std::nullopt;
    Card card;
    card.fields = parseFields(code.text, card.type);
    if (card.type == 0)
        return std::nullopt;
    // Measured over the code's own box, so blur elsewhere in the region does not count.
    card.sharpness = edgeSharpness(bgra, width, height, std::min(right, code.minX), std::min(bottom, code.minY),
                                   std::max(left, code.maxX), std::max(top, code.maxY));
    return card;
}

CardRecognizer::EdgeLines CardRecognizer::findEdgeLines(const uint8_t* bgra, int width, int height)
{
    std::lock_guard lock(m_mutex);
    EdgeLines lines;
    if (readCard(bgra, width, height))
        lines.left = lines.top = lines.right = lines.bottom = true;
    return lines;
}

// 0 stands both for a blurred code and for no card at all.
int CardRecognizer::checkSharpness(const uint8_t* bgra, int width, int height)
{
    std::lock_guard lock(m_mutex);
    const auto card = readCard(bgra, width, height);
    return card && card->sharpness >= kSharpnessThreshold ? 1 : 0;
}

// Keeps its own copy, so the caller may reuse the buffer afterwards. A refused call leaves the
// earlier image and fields as they were.
int CardRecognizer::loadImage(const uint8_t* bgra, int width, int height)
{
    std::lock_guard lock(m_mutex);
    if (!m_initialised)
        return kErrorNotInitialised;
    if (!bgra || width <= 0 || height <= 0)
        return kErrorNoImage;
    m_image.assign(bgra, bgra + static_cast<size_t>(width) * height * 4);
    m_imageWidth = width;
    m_imageHeight = height;
    m_fields.clear();
    return kOK;
}

// Takes no lock here: loadImage() does, and a std::mutex must not be locked twice by one thread.
int CardRecognizer::loadMRZImage(const uint8_t* bgra, int width, int height)
{
    return loadImage(bgra, width, height);
}

int CardRecognizer::writeJPEG(const std::string& path, int left, int top, int width, int height) const
{
    if (m_image.empty())
        return kErrorNoImage;
    // The origin is clamped before the size because the size limits depend on it: at least one
    // column and one row then remain.
    left = std::clamp(left, 0, m_imageWidth - 1);
    top = std::clamp(top, 0, m_imageHeight - 1);
    width = std::clamp(width, 1, m_imageWidth - left);
    height = std::clamp(height, 1, m_imageHeight - top);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row, since cairo chooses the surface's stride and the source rows are as wide
    // as the full image, not the crop.
    for (int y = 0; y < height; ++y)
        std::copy_n(m_image.data() + (static_cast<size_t>(top + y) * m_imageWidth + left) * 4,
                    static_cast<size_t>(width) * 4, data + static_cast<size_t>(y) * stride);
    // Cairo must be told that its pixels were written directly before the surface is used.
    cairo_surface_mark_dirty(surface);
    auto picture = UIImageWithSurface(surface);
    cairo_surface_destroy(surface);
    const std::string jpeg = UIImageJPEGRepresentation(picture, 0.9);
    // A card holds a person's name, number and face: readable by the owner only.
    if (jpeg.empty() || !NSFileManager::defaultManager().createFileAtPath(path, jpeg, true))
        return kErrorFile;
    return kOK;
}

int CardRecognizer::saveImage(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    return writeJPEG(path, 0, 0, m_imageWidth, m_imageHeight);
}

int CardRecognizer::saveHeadImage(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // The portrait sits in the upper right of the card, which fills the region of interest.
    const int roiWidth = m_roiRight - m_roiLeft;
    const int roiHeight = m_roiBottom - m_roiTop;
    if (roiWidth <= 0 || roiHeight <= 0)
        return writeJPEG(path, 0, 0, m_imageWidth, m_imageHeight);
    // A region from (100, 50) to (1100, 650) gives a crop at (800, 80) of 270 x 270. Multiplying
    // before dividing keeps the integer percentages from becoming zero.
    return writeJPEG(path, m_roiLeft + roiWidth * 70 / 100, m_roiTop + roiHeight * 5 / 100, roiWidth * 27 / 100,
                     roiHeight * 45 / 100);
}

// The fields are cleared before any check, so a failed recognition leaves none of an earlier
// card's behind.
int CardRecognizer::recognizeLocked(int mainType)
{
    m_fields.clear();
    if (!m_initialised)
        return kErrorNotInitialised;
    if (m_image.empty())
        return kErrorNoImage;
    const auto card = readCard(m_image.data(), m_imageWidth, m_imageHeight);
    if (!card)
        return kErrorNoCard;
    // Type 1033 also accepts a passport and 1034 a permit; otherwise the code's type must equal
    // the one asked for.
    const bool mrzOfCard = (mainType == 1033 && card->type == kTypePassport) ||
                           (mainType == 1034 && card->type == kTypeHongKongMacaoPermit);
    if (card->type != mainType && !mrzOfCard)
        return kErrorWrongType;
    m_fields = card->fields;
    return kOK;
}

int CardRecognizer::recognizeChineseIDCard()
{
    std::lock_guard lock(m_mutex);
    return recognizeLocked(kTypeIDCard);
}

void CardRecognizer::autoRotateImage(int mode)
{
    std::lock_guard lock(m_mutex);
    m_rotationMode = mode; // the code reads in any orientation
}

int CardRecognizer::recognizeByMainType(int mainType)
{
    std::lock_guard lock(m_mutex);
    return recognizeLocked(mainType);
}

std::string CardRecognizer::getFieldValue(int index)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_fields.find(index);
    return found == m_fields.end() ? std::string() : found->second;
}

// The rectangle comes as left, right, top, bottom, unlike the order of setROI(). It stands in for
// the region during this one read.
int CardRecognizer::detectMRZSignal(const uint8_t* bgra, int width, int height, int left, int right, int top,
                                    int bottom, int rotation)
{
    (void)rotation;
    std::lock_guard lock(m_mutex);
    const int savedLeft = m_roiLeft, savedTop = m_roiTop, savedRight = m_roiRight, savedBottom = m_roiBottom;
    m_roiLeft = left;
    m_roiTop = top;
    m_roiRight = right;
    m_roiBottom = bottom;
    const auto card = readCard(bgra, width, height);
    // Restored before any return; the lock is held throughout, so no other thread sees the
    // temporary region.
    m_roiLeft = savedLeft;
    m_roiTop = savedTop;
    m_roiRight = savedRight;
    m_roiBottom = savedBottom;
    if (!card)
        return 0;
    if (card->type == kTypePassport)
        return 3;
    if (card->type == kTypeHongKongMacaoPermit)
        return 1;
    return 0;
}
