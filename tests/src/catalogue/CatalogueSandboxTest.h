#pragma once

#include "SandboxFixture.h"
#include "StubServer.h"

#include "common/TouristModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The catalogue's service tests against the sandbox.
class CatalogueSandboxTest : public SandboxFixture {};
