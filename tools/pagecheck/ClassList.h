// The classes a page may name and what a page may write for each, as README.md lists them.
#pragma once

#include <string>

namespace pagecheck {

// Markdown generated from the class registry (register the classes first): one item per class a
// page may name, its properties in alphabetical order with their declared defaults, wrapped at
// 100 columns.
std::string ClassList();

} // namespace pagecheck
