// The bytes a DOS file name may hold: the one rule that both the check of a library's
// names and the making of a new entry name follow.
#pragma once

#include <cstddef>
#include <string_view>

// False for the control bytes 0x00 to 0x1F, the space, and . " / \ [ ] : | < > + = ; , * ?
// (the separators, wildcards and device punctuation DOS keeps out of a name part); true for
// every other byte, 0x80 to 0xFF included (the code page's letters). Letters of either
// case pass: folding them is the name's maker's business, not a question of bytes.
bool IsDosNameByte(char c);

// Where the first byte that a DOS name may not hold stands in `text`, or npos.
std::size_t FirstNonNameByte(std::string_view text);
