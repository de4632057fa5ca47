// Deflate for the rows of a picture: a greedy parse, with a look one byte on where a match
// reaches far back.
#include "platform/pictures/picture_deflate.h"

#include <algorithm>
#include <iterator>

#include "platform/pictures/deflate_stream.h"

namespace {

// Strings of four bytes are hashed into 2^hashBits chains, of which the newest chainSteps
// places are tried: longer chains made the benchmark's graphs hardly smaller and the picture
// slower.
constexpr int hashBits = 13;
constexpr int chainSteps = 4;
// A match no longer than this has each of its places hashed; a longer one only its last three,
// the rest being mostly the same bytes again.
constexpr size_t hashedMatch = 8;

uint32_t Load32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

uint32_t HashOf(uint32_t value) {
    return (value * 2654435761u) >> (32 - hashBits);
}

// The chains' heads, and their links by place within the window, as the search ends where the
// window does: a link overwritten by a place a window later leads to some other earlier place,
// which the check of its bytes passes over. Kept from one picture to the next.
struct Chains {
    std::vector<int32_t> head;
    std::vector<int32_t> previous;
};

Chains chains;

// How much a match is worth: a match found further back must be longer by a byte for each extra
// bit of its distance, which keeps to the distances near at hand (a byte in two for each bit, or
// in four, made the benchmark's graphs larger).
int Score(size_t length, size_t distance) {
    return static_cast<int>(length) - DistanceExtraBits(static_cast<int>(distance));
}

class Parse {
  public:
    Parse(const uint8_t* data, size_t size, size_t rowBytes, std::vector<DeflateToken>& tokens)
        : data_(data), size_(size), rowBytes_(rowBytes), tokens_(tokens) {
        chains.head.assign(size_t{1} << hashBits, -1);
        chains.previous.resize(deflateWindow);
        head_ = chains.head.data();
        previous_ = chains.previous.data();
    }

    void Run() {
        size_t at = 0;
        while (at < size_) {
            size_t distance = 0;
            size_t length = Longest(at, true, distance);
            // A match far back may be the worse for a literal and a nearer match from the next
            // byte on (a curve's pixel, then the row above): the next byte is tried with the
            // matches that cost no search.
            if (length >= static_cast<size_t>(deflateMinMatch) &&
                length < static_cast<size_t>(deflateMaxMatch) && distance != 1 &&
                distance != rowBytes_ && at + 1 < size_) {
                size_t nextDistance = 0;
                const size_t next = Longest(at + 1, false, nextDistance);
                if (next > length) {
                    Literal(at);
                    ++at;
                    length = next;
                    distance = nextDistance;
                }
            }
            if (length < static_cast<size_t>(deflateMinMatch)) {
                Literal(at);
                ++at;
                continue;
            }
            Match(at, length, distance);
            at += length;
        }
    }

  private:
    void Literal(size_t at) {
        tokens_.push_back(DeflateToken{0, data_[at]});
        Hash(at);
    }

    void Match(size_t at, size_t length, size_t distance) {
        tokens_.push_back(
            DeflateToken{static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
        if (distance != 1 && distance != rowBytes_ && distance != recent_[0]) {
            for (size_t i = std::size(recent_) - 1; i > 0; --i) recent_[i] = recent_[i - 1];
            recent_[0] = distance;
        }
        const bool zeros = distance == 1 && data_[at] == 0;
        const size_t from = zeros || length > hashedMatch ? at + length - 3 : at;
        for (size_t i = from; i < at + length; ++i) Hash(i);
    }

    // Four zero bytes are never hashed: a run finds them.
    void Hash(size_t at) {
        if (at + 4 > size_) return;
        const uint32_t value = Load32(data_ + at);
        if (value == 0) return;
        const uint32_t hash = HashOf(value);
        previous_[at % deflateWindow] = head_[hash];
        head_[hash] = static_cast<int32_t>(at);
    }

    // The longest match from at, with its distance: a run of the byte before, the row above, the
    // last distances taken, then, where search is true, the places of the chain, each only where
    // it is worth its distance. Shorter than three where there is none.
    size_t Longest(size_t at, bool search, size_t& distance) const {
        const size_t limit = std::min<size_t>(size_ - at, deflateMaxMatch);
        const size_t run = at > 0 ? RunLength(data_ + at, data_[at - 1], limit) : 0;
        size_t length = run;
        distance = 1;
        auto tryDistance = [&](size_t back) {
            if (length == limit || back == 0 || back > at || back > deflateWindow) return;
            if (data_[at - back + length] != data_[at + length]) return;
            const size_t same = CommonLength(data_ + at, data_ + at - back, limit);
            if (same > length) {
                length = same;
                distance = back;
            }
        };
        tryDistance(rowBytes_);
        for (const size_t back : recent_) tryDistance(back);
        if (!search || length == limit || limit < 4) return length;
        // Where the bytes here are zeros, the string that ends them is looked up, and each place
        // found taken back over the zeros before it.
        size_t offset = 0;
        uint32_t value = Load32(data_ + at);
        if (value == 0) {
            const size_t zeros =
                at > 0 && data_[at - 1] == 0 ? run : RunLength(data_ + at, 0, limit);
            if (zeros >= limit) return length;
            offset = zeros - 3;
            value = Load32(data_ + at + offset);
        }
        int32_t place = head_[HashOf(value)];
        for (int step = 0; step < chainSteps && place >= 0;
             ++step, place = previous_[place % deflateWindow]) {
            // A match as long as it may be ends the search: past it there are no bytes to look at.
            if (length == limit) break;
            const size_t found = static_cast<size_t>(place);
            if (found < offset) break;
            const size_t back = at + offset - found;
            if (back > deflateWindow) break;
            const size_t start = found - offset;
            if (data_[start + length] != data_[at + length] || Load32(data_ + found) != value)
                continue;
            const size_t same = CommonLength(data_ + at, data_ + start, limit);
            if (same <= length) continue;
            // A short match far back costs more bits than the literals it saves.
            const size_t worth = 3 + DistanceExtraBits(static_cast<int>(back)) / 4;
            if (same >= worth && Score(same, back) > Score(length, distance)) {
                length = same;
                distance = back;
            }
        }
        return length;
    }

    const uint8_t* data_;
    size_t size_;
    size_t rowBytes_;
    std::vector<DeflateToken>& tokens_;
    int32_t* head_;
    int32_t* previous_;
    // The last distances taken other than 1 and a row's: a curve crosses many rows alike.
    size_t recent_[2] = {};
};

}  // namespace

bool DeflatePictureRows(const uint8_t* rows, size_t rowBytes, int rowCount,
                        std::vector<uint8_t>& out) {
    out.clear();
    if (rows == nullptr || rowBytes < 1 || rowCount < 1) return false;
    const size_t size = rowBytes * static_cast<size_t>(rowCount);
    // The chains' links are 32 bits.
    if (size > static_cast<size_t>(INT32_MAX)) return false;
    std::vector<DeflateToken> tokens;
    tokens.reserve(size / 16);
    Parse(rows, size, rowBytes, tokens).Run();
    WriteZlibStream(tokens, Adler32(rows, size), out);
    return true;
}
