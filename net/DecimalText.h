#pragma once
// Decimal text of a number right-aligned in a minimum width, as printf's "%<width>d" makes
// it, without printf's cost or locale.

#include <cstdint>
#include <string>

std::string DecimalText(int32_t value, int width);
