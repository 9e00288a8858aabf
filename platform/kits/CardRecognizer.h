#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The card-recognition kit: finds a card in camera frames and reads its fields. The stand-in reads
// the cards of its sample pictures, which carry their fields in a QR code: a card counts as found
// (its four edge lines seen) when a readable card code lies in the region of interest, and its
// fields are what the code lists. Every operation is safe from any thread.
class CardRecognizer {
public:
    // Document types.
    static constexpr int kTypeIDCard = 2;
    static constexpr int kTypePassport = 13;
    static constexpr int kTypeHongKongMacaoPermit = 22;
    static constexpr int kTypeMRZ = 3000;
    // Status codes.
    static constexpr int kOK = 0;
    static constexpr int kErrorNotInitialised = -1;
    static constexpr int kErrorNoImage = -2;
    static constexpr int kErrorNoCard = -3;
    static constexpr int kErrorWrongType = -4;
    static constexpr int kErrorFile = -5;

    struct EdgeLines {
        bool left = false, top = false, right = false, bottom = false;
        bool allFound() const { return left && top && right && bottom; }
    };

    // Creates the engine; the other operations fail or find nothing before it.
    int initRecognizer();
    void setROI(int left, int top, int right, int bottom);
    void setSideCheck(int documentType);
    void setRegionValidityDetection(int on);
    void setRotate180Detection(int on);
    void setIDCardTypeDetection(int on);

    // BGRA frames, 4 bytes a pixel, rows of width * 4 bytes.
    EdgeLines findEdgeLines(const uint8_t* bgra, int width, int height);
    // Non-zero when the card's code in the frame is in focus.
    int checkSharpness(const uint8_t* bgra, int width, int height);
    int loadImage(const uint8_t* bgra, int width, int height);
    int saveImage(const std::string& path);
    int recognizeChineseIDCard();
    void autoRotateImage(int mode);
    int recognizeByMainType(int mainType);
    int saveHeadImage(const std::string& path);
    // The text of a field of the last recognition; empty when it has none.
    std::string getFieldValue(int index);
    // 1, 2 or 3 when a machine-readable zone is seen in the rectangle, else 0.
    int detectMRZSignal(const uint8_t* bgra, int width, int height, int left, int right, int top, int bottom,
                        int rotation);
    int loadMRZImage(const uint8_t* bgra, int width, int height);

    // What the engine was asked (tests).
    int sideCheck() const;
    int lastRotationMode() const;

private:
    struct Card {
        int type = 0;
        std::map<int, std::string> fields;
        double sharpness = 0; // about 1 / the width in pixels of the code's edges
    };
    std::optional<Card> readCard(const uint8_t* bgra, int width, int height) const;
    int recognizeLocked(int mainType);
    int writeJPEG(const std::string& path, int left, int top, int width, int height) const;

    mutable std::mutex m_mutex;
    bool m_initialised = false;
    int m_roiLeft = 0, m_roiTop = 0, m_roiRight = 0, m_roiBottom = 0;
    int m_sideCheck = 0;
    int m_rotationMode = 0;
    std::vector<uint8_t> m_image;
    int m_imageWidth = 0, m_imageHeight = 0;
    std::map<int, std::string> m_fields;
};
