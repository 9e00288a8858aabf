#pragma once

#include <typeinfo>

// The unqualified class name of a dynamic type ("UIButton", "MyOrderViewController"), read from the
// compiler's type information once per type; the text lives as long as the program.
const char* typeNameOf(const std::type_info& type);
