/*
 * Holds the single compiled copy of the libstdc++ regex templates that the header declares extern;
 * each line here needs its twin there, because an extern declaration without its instantiation can
 * leave test units with undefined symbols at link time.
 */
#include "RegexInstances.h"

template class std::__cxx11::basic_regex<char>;
template class std::__detail::_Compiler<std::__cxx11::regex_traits<char>>;
template class std::__detail::_Scanner<char>;
template class std::__detail::_NFA<std::__cxx11::regex_traits<char>>;
template bool std::__detail::__regex_algo_impl(std::string::const_iterator, std::string::const_iterator,
                                               std::__cxx11::match_results<std::string::const_iterator>&,
                                               const std::__cxx11::basic_regex<char>&,
                                               std::regex_constants::match_flag_type,
                                               std::__detail::_RegexExecutorPolicy, bool);
