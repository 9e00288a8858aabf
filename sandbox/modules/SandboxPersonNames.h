#pragma once

#include <string>

// The one form in which the server keeps and compares a person's name and certificate number, so that
// one person is one person however the name was spaced or the number's letters were cased: "赵六 ",
// "赵 六" and "赵六" are one name, "…123x" and "…123X" one number.
namespace SandboxPersonNames {

// A name as it is kept: without the blanks at its ends, each run of blanks inside it one space, and no
// space between two Chinese characters ("赵 六" is "赵六"; "Li  Na " is "Li Na").
std::string keptName(const std::string& name);

// A certificate number as it is kept: without blanks, its letters upper-case (an identity card's
// check character "x" is "X").
std::string keptNumber(const std::string& number);

// Whether two records name the same person: the same name, compared without any spaces and without
// case, on the same certificate number, both in their kept forms.
bool samePerson(const std::string& name, const std::string& number, const std::string& otherName,
                const std::string& otherNumber);

// A name as it is shown to anyone: its first character, each other one a "*" ("刘**"); "*" for a name of
// one character.
std::string maskedName(const std::string& name);

// A certificate number as it is shown to anyone: an identity card's first six and last four characters
// ("110101********0016"); of a shorter number the first and the last two; all "*" up to four.
std::string maskedNumber(const std::string& number);

} // namespace SandboxPersonNames
