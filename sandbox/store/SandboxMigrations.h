#pragma once

#include <string>

struct sqlite3;

// Brings a store file of an older layout to this build's (SandboxStoreFile::kSchemaVersion), one step
// a layout, each step converting what the layout before it wrote into what the next one reads:
//   1 -> 2  each store's JSON document split into rows (SandboxDocumentLayout);
//   2 -> 3  a row of each electronic policy, naming its order and user;
//   3 -> 4  a row of each account's e-mail address; a payment's payer (from its first order);
//           codes sent and addresses verified under their target, password guesses under their user;
//   4 -> 5  e-mail addresses looked up in lower case;
//   5 -> 6  a row per wallet payment, refund, points change and message, not one row per user;
//   6 -> 7  uploads read a user at a time: each file's size and when it lapses (looked up), each
//           picture's slot under its user, and the bytes of each pool in a row of their own.
// The steps run in order on the opening connection, inside its transaction: the file is converted
// whole or, should a step fail, left as it was. No store reads an older layout.
namespace SandboxMigrations {
// Runs the steps from layout `from` to this build's; false with the reason (the step and the row
// named) when one fails.
bool run(sqlite3* db, int from, std::string& error);
} // namespace SandboxMigrations
