/*
 * Shows one picture at a time, picked by displayedImage from the animation frames, the highlighted
 * picture and the plain one; measuring, the painted area and drawing all go through that choice. A
 * repeating timer moves the frame index while an animation plays. A picture given to setImage is
 * also prepared once on a worker, as soon as setImage, a layout or a window change finds the view
 * sized and in a window.
 */
#include "UIImageView.h"

#include "CGContext.h"
#include "Dispatch.h"
#include "ImageDrawing.h"
#include "NSTimer.h"
#include "UIImage.h"
#include "UIScreen.h"

std::shared_ptr<UIImageView> UIImageView::create(CGRect frame)
{
    return std::make_shared<UIImageView>(frame);
}

std::shared_ptr<UIImageView> UIImageView::createWithImage(std::shared_ptr<UIImage> image,
                                                          std::shared_ptr<UIImage> highlightedImage)
{
    const CGSize size = image ? image->size() : CGSizeZero;
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, size.width, size.height));
    view->setImage(std::move(image));
    view->setHighlightedImage(std::move(highlightedImage));
    return view;
}

UIImageView::UIImageView(CGRect frame) : UIView(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

UIImageView::~UIImageView()
{
    // The timer's callback holds the view weakly, so without this the timer could outlast the view
    // until its next tick.
    if (m_timer)
        m_timer->invalidate();
}

void UIImageView::setImage(std::shared_ptr<UIImage> image)
{
    if (m_image == image)
        return;
    m_image = std::move(image);
    setNeedsDisplay();
    // A null picture also clears a request still pending for the picture before it.
    m_imageNeedsPreparing = m_image != nullptr;
    prepareImageForDisplay();
}

// A picture set on a view that shows it soon (in a window, sized) is scaled to the view's device
// pixels on a worker, once for each picture set: the frame that first shows it then only paints it.
// A view resized on every frame (stretched while a list is dragged) has no copy made for each size.
void UIImageView::prepareImageForDisplay()
{
    // Returning here leaves the flag set, so the next layout or window change tries again.
    if (!m_imageNeedsPreparing || !window() || bounds().size.width <= 0 || bounds().size.height <= 0)
        return;
    m_imageNeedsPreparing = false;
    ImageDrawing::prepareInBackground(m_image, bounds(), contentMode(), UIScreen::mainScreen().scale());
}

void UIImageView::didMoveToWindow()
{
    UIView::didMoveToWindow();
    prepareImageForDisplay();
}

void UIImageView::layoutSubviews()
{
    UIView::layoutSubviews();
    prepareImageForDisplay();
}

void UIImageView::setHighlightedImage(std::shared_ptr<UIImage> image)
{
    if (m_highlightedImage == image)
        return;
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void UIImageView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UIImageView::setAnimationImages(std::vector<std::shared_ptr<UIImage>> images)
{
    m_animationImages = std::move(images);
    if (m_animationImages.empty())
        stopAnimating();
    m_frameIndex = 0;
    setNeedsDisplay();
}

void UIImageView::startAnimating()
{
    if (m_animationImages.empty())
        return;
    if (m_timer)
        m_timer->invalidate();
    const double count = static_cast<double>(m_animationImages.size());
    // Twelve pictures over 3 seconds tick every 0.25 s; with a duration of 0 the cycle is 12/30 =
    // 0.4 s, a tick every 1/30 s. A duration changed while playing counts from the next start.
    const double cycle = m_animationDuration > 0 ? m_animationDuration : count / 30.0;
    m_animating = true;
    m_frameIndex = 0;
    m_cyclesDone = 0;
    // A strong capture would keep the view alive through the timer it owns.
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(weak_from_this().lock());
    m_timer = NSTimer::scheduledTimerWithTimeInterval(cycle / count, true, [weakSelf](NSTimer& timer) {
        auto self = std::static_pointer_cast<UIImageView>(weakSelf.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->advanceFrame();
    });
    setNeedsDisplay();
}

void UIImageView::advanceFrame()
{
    if (!m_animating || m_animationImages.empty())
        return;
    ++m_frameIndex;
    // With 3 pictures and a repeat count of 2, the sixth tick wraps the index for the second time
    // and stops the animation.
    if (m_frameIndex >= m_animationImages.size()) {
        m_frameIndex = 0;
        ++m_cyclesDone;
        if (m_animationRepeatCount > 0 && m_cyclesDone >= m_animationRepeatCount) {
            stopAnimating();
            return;
        }
    }
    setNeedsDisplay();
}

void UIImageView::stopAnimating()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    m_animating = false;
    m_frameIndex = 0;
    setNeedsDisplay();
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const
{
    if (m_animating && m_frameIndex < m_animationImages.size())
        return m_animationImages[m_frameIndex];
    // A highlighted view without a highlighted picture falls through to the plain one.
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

CGSize UIImageView::sizeThatFits(CGSize size) const
{
    (void)size;
    auto image = displayedImage();
    return image ? image->size() : CGSizeZero;
}

CGSize UIImageView::intrinsicContentSize() const
{
    auto image = displayedImage();
    // -1 means no intrinsic size on that axis, whereas sizeThatFits answers zero when there is no
    // picture.
    return image ? image->size() : CGSize{-1, -1};
}

CGRect UIImageView::paintedRect() const
{
    const auto image = displayedImage();
    if (!image || image->isResizable())
        return bounds();
    // A 100 x 100 picture centred in 60 x 40 bounds starts at (-20, -30), so the union grows to
    // the whole 100 x 100.
    return CGRectUnion(bounds(), ImageDrawing::rectForContentMode(image->size(), bounds(), contentMode()));
}

void UIImageView::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    auto image = displayedImage();
    if (!c || !image)
        return;
    const UIColor tint = tintColor();
    // A frame neither makes nor waits for the picture's scaled copy: it paints the picture without
    // it, and the view is drawn again once a worker has made the copy. The callback is made once.
    if (!m_redrawWhenPictureFinal) {
        // shared_from_this throws unless a shared_ptr owns the view, as create arranges. Held
        // weakly, the view is not kept alive by the callback it stores.
        std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(shared_from_this());
        m_redrawWhenPictureFinal = [weakSelf] {
            // The redraw is asked for on the main queue, whichever thread runs the callback.
            dispatch_async(dispatch_get_main_queue(), [weakSelf] {
                if (auto self = weakSelf.lock())
                    self->setNeedsDisplay();
            });
        };
    }
    ImageDrawing::draw(c, *image, bounds(), contentMode(), 1.0, &tint, m_redrawWhenPictureFinal);
}
