#pragma once

#include <cstddef>
#include <string>

// Checks the structure of a binary property list ("bplist00") before libplist reads it, because
// libplist trusts what it reads: a key with a NUL character aborts the process inside the library,
// and deep or shared nesting exhausts the stack or memory. Accepts only a list whose trailer, offset
// table and every reachable object lie inside the bytes, whose references point at objects, whose
// dictionary keys are texts without NUL, whose UTF-16 texts are well formed, and whose nesting and
// expanded size stay within the limits.
namespace BinaryPropertyListCheck {

constexpr int kMaxDepth = 512;
// Objects counted as libplist expands them (an object referenced twice counts twice).
constexpr size_t kMaxNodes = 200000;

// Empty when the bytes may be handed to libplist; else what is wrong with them.
std::string problem(const std::string& bytes);

} // namespace BinaryPropertyListCheck
