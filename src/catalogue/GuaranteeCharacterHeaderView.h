/*
 * Declares a view that has its content only when built through create(), since the constructor
 * adds no subviews.
 */
#pragma once

#include "UIView.h"

#include <memory>

// The "特色专题" section header.
class GuaranteeCharacterHeaderView : public UIView {
public:
    static std::shared_ptr<GuaranteeCharacterHeaderView> create(CGRect frame);
    explicit GuaranteeCharacterHeaderView(CGRect frame);

private:
    void setupUI();
};
