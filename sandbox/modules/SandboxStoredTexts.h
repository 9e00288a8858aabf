#pragma once

#include "SandboxServer.h"

#include <optional>
#include <string>
#include <vector>

// The one check, where a request comes in, of every text the server keeps from it: each field is of a
// kind, and each kind has one rule (the profile's where the field is the same thing) and one refusal.
namespace SandboxStoredTexts {

enum class Kind {
    Name,   // a person's name: a kept text of at most 30 characters, kept in its one form
    Holder, // a policy holder's name, a person's or a company's: at most kMostCompanyNameCharacters, kept as a name
    Certificate, // a person's certificate number: at most 30 characters, kept in its one form
    Nickname,    // a nickname, as the profile keeps it: at most kMostNicknameCharacters
    Mobile,      // an eleven-digit mobile number
    Email,       // an e-mail address by the forms' rule
    Address,     // a street address: at most 120 characters
    Mailing,     // an address to post to as the address list writes it (recipient, places, street): at most 256
    Place,       // a province, city or district: at most 30 characters
    Number,      // a certificate, licence or guide number: at most 30 characters
    Line,        // any other short text a person types (a company's name, an invoice title): at most 100 characters
    Picture,     // a picture's address on the web: http or https, at most 1024 characters, nothing hidden
};

struct Field {
    const char* key;
    Kind kind;
};

// The refusal's text of the first of `fields` that the request sends not empty and not of its kind's
// rule; nothing when each holds (a field left out or empty is for the handler to require).
std::optional<std::string> refusal(const SandboxRequest& request, const std::vector<Field>& fields);

// `handler` behind that check: a request with a field that does not hold is refused ("1") before it runs;
// the handler gets the names and certificate numbers in the form they are kept and compared in
// (SandboxPersonNames). The check and the kept forms are made before the state is taken; the refusal
// is answered with the state held, where the handler would have run, so that what is answered first
// (a store that cannot be used) stays the same.
SandboxServer::StagedHandler checked(std::vector<Field> fields, SandboxServer::SignedHandler handler);

} // namespace SandboxStoredTexts
