#pragma once

#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
class UIImage;
class UIView;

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

    // The view whose layer this is (nullptr for a sublayer).
    UIView* delegateView() const;
    // Ends every animation of the view this layer belongs to; their completions run with false.
    void removeAllAnimations();

    std::string name;

    // Draws the layer's own content (not sublayers) into `cr`, in the layer's bounds coordinates.
    virtual void drawInContext(cairo_t* cr) const;

protected:
    void changed();

private:
    friend class UIView;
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
    UIView* m_view = nullptr; // set for a view's own layer
};
