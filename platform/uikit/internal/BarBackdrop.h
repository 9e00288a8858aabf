#pragma once

#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>

class UIImage;
class UIImageView;
class UIView;

// The backdrop of a navigation or tab bar: a background view that shows the bar's image, or its
// colour (see-through when the bar is translucent), and a shadow along one edge, the shadow
// image or a thin grey hairline.
class BarBackdrop {
public:
    // Which side of the bar's edge the shadow lies on.
    enum class ShadowSide { Below, Above };

    // Adds the two views to `bar`, beneath whatever the bar adds later.
    explicit BarBackdrop(UIView& bar);

    // Fills `frame` with `image`, else with `color`, which an opaque colour shows at
    // `translucentAlpha` when `translucent`.
    void updateBackground(CGRect frame, const std::shared_ptr<UIImage>& image, UIColor color, bool translucent,
                          double translucentAlpha);
    // Lays the shadow `width` wide along the edge at `edgeY`, on `side` of it.
    void updateShadow(double width, double edgeY, ShadowSide side, const std::shared_ptr<UIImage>& image);

private:
    std::shared_ptr<UIImageView> m_backgroundView;
    std::shared_ptr<UIImageView> m_shadowView;
};
