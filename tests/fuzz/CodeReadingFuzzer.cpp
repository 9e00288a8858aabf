// Camera frames read for barcodes, QR codes and identity cards: the first bytes give the frame's
// size, the rest its pixels.
#include "BarcodeReading.h"
#include "CardRecognizer.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int width = 1 + data[0] % 96;
    const int height = 1 + data[1] % 96;
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4, 0xff);
    for (size_t i = 2; i < size && i - 2 < frame.size(); ++i)
        frame[i - 2] = data[i];
    BarcodeReading::Code code;
    BarcodeReading::read(frame.data(), width, height, {0, 0, width, height},
                         kTravonixCodeEAN13 | kTravonixCodeEAN8 | kTravonixCodeCode128 | kTravonixCodeQR, size % 2,
                         code);

    CardRecognizer card;
    card.initRecognizer();
    card.setROI(0, 0, width, height);
    card.findEdgeLines(frame.data(), width, height);
    card.checkSharpness(frame.data(), width, height);
    card.detectMRZSignal(frame.data(), width, height, 0, width, 0, height, 0);
    if (card.loadImage(frame.data(), width, height) == CardRecognizer::kOK) {
        card.recognizeByMainType(CardRecognizer::kTypeIDCard);
        card.getFieldValue(1);
    }
    if (card.loadMRZImage(frame.data(), width, height) == CardRecognizer::kOK)
        card.recognizeByMainType(CardRecognizer::kTypeMRZ);
    return 0;
}
