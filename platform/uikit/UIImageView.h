#pragma once

#include "UIView.h"

#include <functional>
#include <memory>
#include <vector>

class NSTimer;
class UIImage;

// A view that shows a picture placed by its content mode, or plays a list of pictures over the
// main run loop's clock. Image views take no touches by default.
class UIImageView : public UIView {
public:
    static std::shared_ptr<UIImageView> create(CGRect frame = CGRectZero);
    // Sized to the picture, at the origin.
    static std::shared_ptr<UIImageView> createWithImage(std::shared_ptr<UIImage> image,
                                                        std::shared_ptr<UIImage> highlightedImage = nullptr);
    explicit UIImageView(CGRect frame = CGRectZero);
    ~UIImageView() override;

    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<UIImage> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images);
    // Seconds for one cycle; 0 means 1/30 s a picture.
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    // 0 repeats for ever.
    long animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(long count) { m_animationRepeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    size_t currentAnimationFrame() const { return m_frameIndex; }

    // The picture drawn now: the animation frame, the highlighted picture or the picture.
    std::shared_ptr<UIImage> displayedImage() const;

    void didMoveToWindow() override;
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void drawRect(CGRect rect) override;
    // The picture may reach outside the bounds (centred or filled by its aspect).
    CGRect paintedRect() const override;

private:
    void advanceFrame();
    // Has the picture's scaled copy made on a worker once the view is sized and in a window.
    void prepareImageForDisplay();

    std::shared_ptr<UIImage> m_image;
    std::shared_ptr<UIImage> m_highlightedImage;
    bool m_highlighted = false;
    std::vector<std::shared_ptr<UIImage>> m_animationImages;
    double m_animationDuration = 0;
    long m_animationRepeatCount = 0;
    bool m_animating = false;
    size_t m_frameIndex = 0;
    long m_cyclesDone = 0;
    std::shared_ptr<NSTimer> m_timer;
    bool m_imageNeedsPreparing = false;
    std::function<void()> m_redrawWhenPictureFinal; // asks for a frame once a picture's copy is made
};
