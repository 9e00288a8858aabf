#pragma once

#include <string>

class SandboxState;

// The address at which the policy numbered `epolicyno` is served,
// "/travonixweb/policies/<token>/<epolicyno>.pdf". Its token only this server makes (from a secret
// kept with its state), so that a policy cannot be fetched by guessing its number, and a link stays
// good after a restart.
std::string policyDocumentURL(SandboxState& state, const std::string& baseURL, const std::string& epolicyno);
// The token of a policy's address.
std::string policyToken(SandboxState& state, const std::string& epolicyno);
