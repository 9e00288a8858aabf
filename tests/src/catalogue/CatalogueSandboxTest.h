#pragma once

#include "SandboxFixture.h"
#include "StubServer.h"

#include "common/TouristModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The sandbox fixture with what the catalogue tests add: signing in with a role.
class CatalogueSandboxTest : public SandboxFixture {
protected:
    static void signIn(const std::string& userId, const std::string& role)
    {
        auto profile = TouristModel::modelWithJSON({{"id", userId}, {"role", role}, {"status", "1"}});
        ASSERT_TRUE(profile);
        ASSERT_TRUE(AccountManager::saveLoginUser(*profile));
    }
};
