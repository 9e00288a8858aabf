#pragma once

#include "UIPanGestureRecognizer.h"
#include "UIRectEdge.h"

// A pan that must start within a few points of one of its edges of the window and move away
// from that edge (the back swipe from the left edge).
class UIScreenEdgePanGestureRecognizer : public UIPanGestureRecognizer {
public:
    static std::shared_ptr<UIScreenEdgePanGestureRecognizer> create(Action action = nullptr);
    explicit UIScreenEdgePanGestureRecognizer(Action action = nullptr);

    unsigned edges() const { return m_edges; }
    void setEdges(unsigned edges) { m_edges = edges; }

    static constexpr double kEdgeZone = 20;

protected:
    bool canBeginWithTranslation(CGPoint translation) const override;

private:
    unsigned m_edges = UIRectEdgeNone;
};
