#pragma once

#include <string>

// The one form in which the server keeps and compares a person's name and certificate number, and
// who is one person: "赵六 ", "赵 六" and "赵六" are kept as one name; "…123x", "…123X" and "…１２３Ｘ" are
// one number; and one certificate is one person, whatever name it is given with.
namespace SandboxPersonNames {

// A name as it is kept: without the blanks at its ends, each run of blanks inside it one space, and no
// space between two Chinese characters ("赵 六" is "赵六"; "Li  Na " is "Li Na").
std::string keptName(const std::string& name);

// A certificate number as it is kept: without blanks, full-width digits and letters as ASCII, its
// letters upper-case (an identity card's check character "x" is "X").
std::string keptNumber(const std::string& number);

// Whether two records name the same person: the same certificate (a frequent traveller's card type "1"
// is an insured person's document type "01") of the same number in its kept form. Their names do not
// matter: "赵六" and "趙六" on one identity card are one person.
bool sameDocument(const std::string& type, const std::string& number, const std::string& otherType,
                  const std::string& otherNumber);

// A name as it is shown to anyone: its first character, each other one a "*" ("刘**"); "*" for a name of
// one character.
std::string maskedName(const std::string& name);

// A certificate number as it is shown to anyone: an identity card's first six and last four characters
// ("110101********0016"); of a shorter number the first and the last two; all "*" up to four.
std::string maskedNumber(const std::string& number);

} // namespace SandboxPersonNames
