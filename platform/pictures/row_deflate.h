// A zlib stream of the rows of an enlarged picture, written without searching them: each row of
// the screen repeats factor times, and what repeats is known where it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// rows holds rowCount rows of rowBytes bytes each, a PNG row each: filter byte 0 (none), then
// the packed pixels. Each stands for factor rows of the picture: itself, then factor - 1 rows
// of filter Up (2) and zeros, which repeat it. The zlib stream of those rowCount * factor rows
// goes to out (replacing what was there); false where a size is out of range.
bool DeflateRepeatedRows(const uint8_t* rows, size_t rowBytes, int rowCount, int factor,
                         std::vector<uint8_t>& out);
