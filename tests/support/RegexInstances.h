#pragma once

#include <regex>
#include <string>

// The regular expression code the tests use (compiling a pattern, and matching or searching a
// std::string with it), compiled once in RegexInstances.cpp: with the sanitizers each unit's own
// copy took it seconds. A test unit reads this through the tests' precompiled headers.
extern template class std::__cxx11::basic_regex<char>;
extern template class std::__detail::_Compiler<std::__cxx11::regex_traits<char>>;
extern template class std::__detail::_Scanner<char>;
extern template class std::__detail::_NFA<std::__cxx11::regex_traits<char>>;
extern template bool std::__detail::__regex_algo_impl(std::string::const_iterator, std::string::const_iterator,
                                                      std::__cxx11::match_results<std::string::const_iterator>&,
                                                      const std::__cxx11::basic_regex<char>&,
                                                      std::regex_constants::match_flag_type,
                                                      std::__detail::_RegexExecutorPolicy, bool);
