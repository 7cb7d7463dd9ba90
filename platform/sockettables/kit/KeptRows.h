#pragma once
// Rows of a socket table that are never given back, however long they stay unused: a table
// of a few thousand connections keeps its storage from refresh to refresh.

#include <cstddef>

namespace sockettables {

constexpr size_t kKeptTableRows = 4096;

}  // namespace sockettables
