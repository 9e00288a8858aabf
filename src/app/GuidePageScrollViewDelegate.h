#pragma once

// What the guide view tells its owner; the one operation is optional.
class GuidePageScrollViewDelegate {
public:
    virtual ~GuidePageScrollViewDelegate() = default;
    // The enter button on the last page was tapped.
    virtual void enterbuttonDidClick() {}
};
