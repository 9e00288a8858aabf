/*
 * Builds a policy's address around a token, the MD5 hex digest of the state's "policyLinks"
 * secret, a slash and the policy number.
 */
#include "PolicyLinks.h"

#include "Digest.h"
#include "SandboxState.h"

std::string policyToken(SandboxState& state, const std::string& epolicyno)
{
    return md5Hex(state.secret("policyLinks") + "/" + epolicyno);
}

std::string policyDocumentURL(SandboxState& state, const std::string& baseURL, const std::string& epolicyno)
{
    return baseURL + "/travonixweb/policies/" + policyToken(state, epolicyno) + "/" + epolicyno + ".pdf";
}
