#pragma once

#include "DamagingProxy.h"

#include <memory>

// A fixture with the sandbox (any WithSandbox<...>) whose application reaches the sandbox through a
// DamagingProxy for the whole test, so that the test chooses which replies come back damaged:
//   class UnreadableNumbersTest : public BehindDamagingProxy<ComposedAppTest> { ... };
template <class Base> class BehindDamagingProxy : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        proxy = std::make_unique<DamagingProxy>(this->sandbox->port());
        this->pointAt(proxy->port());
    }
    void TearDown() override
    {
        Base::TearDown();
        proxy.reset();
    }

    std::unique_ptr<DamagingProxy> proxy;
};
