#pragma once

#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>
#include <string>
#include <vector>

struct CGContext;
using CGContextRef = CGContext*;
class CALayer;
class UIImage;

// What a layer asks of the object it draws for (a view is its own layer's delegate): the layer
// does not know the view, it tells its delegate.
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;
    // The layer (or one of its sublayers) changed: its owner redraws.
    virtual void layerNeedsDisplay(CALayer& layer) { (void)layer; }
    // The layer's animations are to end (their completions run with false).
    virtual void removeAllAnimationsForLayer(CALayer& layer) { (void)layer; }
};

// Drawing properties of a view (corner radius, clipping, border, shadow, contents picture) and
// the sublayers drawn above its background and below its subviews. A view's own layer has no
// frame of its own: it follows the view. Sublayers are placed by their frame in the view's
// bounds coordinates.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    static std::shared_ptr<CALayer> layer();
    CALayer() = default;
    virtual ~CALayer() = default;

    CGRect frame() const { return m_frame; }
    void setFrame(CGRect frame);
    CGRect bounds() const { return {{0, 0}, m_frame.size}; }
    CGPoint position() const;
    void setPosition(CGPoint position);

    UIColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const UIColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    UIColor borderColor() const { return m_borderColor; }
    void setBorderColor(const UIColor& color);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    // Shadow settings are kept (and drawn as a soft offset shape under the layer).
    UIColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const UIColor& color)
    {
        m_shadowColor = color;
        changed();
    }
    CGSize shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(CGSize offset)
    {
        m_shadowOffset = offset;
        changed();
    }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity)
    {
        m_shadowOpacity = opacity;
        changed();
    }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius)
    {
        m_shadowRadius = radius;
        changed();
    }

    // A picture that fills the layer (the view's contentMode decides how, for a view's layer).
    const std::shared_ptr<UIImage>& contents() const { return m_contents; }
    void setContents(std::shared_ptr<UIImage> image);

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<CALayer> layer);
    void insertSublayerAtIndex(std::shared_ptr<CALayer> layer, size_t index);
    void removeFromSuperlayer();
    CALayer* superlayer() const { return m_superlayer; }

    // The delegate (the view whose layer this is; nullptr for a sublayer). Not owned: the view
    // owns its layer and clears this when it goes.
    CALayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(CALayerDelegate* delegate) { m_delegate = delegate; }
    // Ends every animation of the layer's delegate; their completions run with false.
    void removeAllAnimations();

    std::string name;

    // Draws the layer's own content (not sublayers) into `cr`, in the layer's bounds coordinates.
    virtual void drawInContext(CGContextRef context) const;

protected:
    void changed();

private:
    CGRect m_frame;
    UIColor m_backgroundColor;
    double m_cornerRadius = 0;
    bool m_masksToBounds = false;
    double m_borderWidth = 0;
    UIColor m_borderColor = UIColor::blackColor();
    double m_opacity = 1;
    bool m_hidden = false;
    UIColor m_shadowColor = UIColor::blackColor();
    CGSize m_shadowOffset{0, -3};
    double m_shadowOpacity = 0;
    double m_shadowRadius = 3;
    std::shared_ptr<UIImage> m_contents;
    std::vector<std::shared_ptr<CALayer>> m_sublayers;
    CALayer* m_superlayer = nullptr;
    CALayerDelegate* m_delegate = nullptr;
};
