#pragma once

class SandboxLayoutRows;

// The migration from layout 1, which kept each store as one JSON document (the table "documents":
// name, body), to layout 2, a row per record in a table per kind ("<store>_<table>"): each document is
// split into the rows its store then kept, with their users and looked-up values, and the documents
// go. A document that does not hold what layout 1 wrote is named, and nothing is changed.
namespace SandboxDocumentLayout {
void intoRows(SandboxLayoutRows& rows);
}
