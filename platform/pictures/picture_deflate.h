// A zlib stream of the rows of a picture at its own size, found by searching them: what repeats
// in a graph is mostly the row above, a curve's bytes a few rows up and a little aside, and the
// digits of the labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// rows holds rowCount rows of rowBytes bytes each, a PNG row each (its filter byte, then the
// packed pixels). Their zlib stream goes to out (replacing what was there); false where a size
// is out of range.
bool DeflatePictureRows(const uint8_t* rows, size_t rowBytes, int rowCount,
                        std::vector<uint8_t>& out);
