#pragma once

#include "../app/AppTestSupport.h"

#include "app/AppScreens.h"

// The Home and Mall tabs' screen tests: every screen registered and the sandbox running.
class HomeScreenTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        AppScreenTest::SetUp();
        AppScreens::registerAll();
        startSandbox();
    }
};
