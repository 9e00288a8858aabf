// Camera frames read for barcodes, QR codes and identity cards. The input is a picture (byte 1 and
// byte 2 give its width and height, 1 to 256; then its BGRA pixels, white where the input ends),
// and byte 0 chooses the frame: the picture alone, or a real camera size (the camera's own
// 1280 x 720, where the card reader takes the scan screen's region of interest, or 640 x 480) with
// the picture repeated across and down it. A real-size frame reads in about a second under the
// sanitizers, well inside the fuzzer's time limit for one input.
#include "BarcodeReading.h"
#include "CardRecognizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

struct FrameSize {
    int width;
    int height;
};

constexpr FrameSize kRealSizes[] = {{1280, 720}, {640, 480}};
// The scan screen's region of interest in the camera's 1280 x 720 frame.
constexpr int kRoiLeft = 225, kRoiTop = 100, kRoiRight = 1024, kRoiBottom = 618;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int pictureWidth = 1 + data[1];
    const int pictureHeight = 1 + data[2];
    const size_t pictureRow = static_cast<size_t>(pictureWidth) * 4;
    std::vector<uint8_t> picture(pictureRow * pictureHeight, 0xff);
    std::copy_n(data + 3, std::min(size - 3, picture.size()), picture.begin());

    const size_t choice = data[0] % (1 + std::size(kRealSizes));
    const FrameSize frameSize = choice == 0 ? FrameSize{pictureWidth, pictureHeight} : kRealSizes[choice - 1];
    const int width = frameSize.width;
    const int height = frameSize.height;
    const bool cameraFrame = width == 1280 && height == 720;
    const size_t frameRow = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> frame(frameRow * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = picture.data() + (y % pictureHeight) * pictureRow;
        for (size_t x = 0; x < frameRow; x += pictureRow)
            std::memcpy(frame.data() + y * frameRow + x, source, std::min(pictureRow, frameRow - x));
    }

    BarcodeReading::Code code;
    BarcodeReading::read(frame.data(), width, height, {0, 0, width, height},
                         kTravonixCodeEAN13 | kTravonixCodeEAN8 | kTravonixCodeCode128 | kTravonixCodeQR, size % 2,
                         code);

    CardRecognizer card;
    card.initRecognizer();
    if (cameraFrame)
        card.setROI(kRoiLeft, kRoiTop, kRoiRight, kRoiBottom);
    else
        card.setROI(0, 0, width, height);
    card.findEdgeLines(frame.data(), width, height);
    card.checkSharpness(frame.data(), width, height);
    if (cameraFrame)
        card.detectMRZSignal(frame.data(), width, height, kRoiLeft, kRoiRight, kRoiTop, kRoiBottom, 0);
    else
        card.detectMRZSignal(frame.data(), width, height, 0, width, 0, height, 0);
    if (card.loadImage(frame.data(), width, height) == CardRecognizer::kOK) {
        card.recognizeByMainType(CardRecognizer::kTypeIDCard);
        card.getFieldValue(1);
    }
    if (card.loadMRZImage(frame.data(), width, height) == CardRecognizer::kOK)
        card.recognizeByMainType(CardRecognizer::kTypeMRZ);
    return 0;
}
