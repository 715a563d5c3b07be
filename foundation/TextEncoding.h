#pragma once
// The bytes of a trader's text file as the single-byte text the program holds (Windows Western, which
// is Latin-1 for every character a list uses). Editors save lists in other forms too: a UTF-8 byte
// order mark is skipped and the rest read as UTF-8; UTF-16, little or big endian, with or without its
// mark, is read as such. A character the single-byte set has no place for is refused with the reason,
// never kept as another or cut into fragments. A file in none of these forms is read byte for byte,
// as always.

#include <string>
#include <string_view>

namespace TextEncoding {

// The text of `bytes`: `text` views `bytes` (a mark skipped) or `storage`, which the caller keeps while
// it uses `text`. False when the bytes cannot be held as single-byte text; `why` then completes
// "the file ..." ("is UTF-16 text with a character outside the Western set on line 3").
bool ToSingleByte(std::string_view bytes, std::string& storage, std::string_view& text, std::string& why);

}  // namespace TextEncoding
