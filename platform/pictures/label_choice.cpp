// The one rule by which the pictures place labels and leave out crowded ones.
#include "platform/pictures/label_choice.h"

// Moves label positions from a screen side to a smaller picture side and tests boxes for crowding.
// Positions shrink but text lengths do not, so ReducedLabelStart picks the one pixel to hold in
// place, scales it with ScaledLabelPlace and works back to the start. StandsBesideALine uses the
// same nearness test.
int ScaledLabelPlace(int at, int pictureSide, int screenSide) {
    const long long scaled = static_cast<long long>(at) * pictureSide;
    long long place = scaled / screenSide;
    if (scaled % screenSide != 0 && (scaled < 0) != (screenSide < 0)) --place;
    return static_cast<int>(place);
}

bool StandsBesideALine(int start, int length, int screenSide, int near) {
    const int end = start + length;
    for (const int line : {0, screenSide / 2, screenSide}) {
        if ((start >= line && start - line < near) || (end <= line && line - end < near)) {
            return true;
        }
    }
    return false;
}

int ReducedLabelStart(int start, int length, int pictureSide, int screenSide, int near) {
    const int end = start + length;
    for (const int line : {0, screenSide / 2, screenSide}) {
        if (start >= line && start - line < near) {
            return ScaledLabelPlace(start, pictureSide, screenSide);
        }
        if (end <= line && line - end < near) {
            // From 640 to 320 with near 4, a text at 280 of length 38 ends at 318, 2 before the
            // middle: 159 - 38 = 121.
            return ScaledLabelPlace(end, pictureSide, screenSide) - length;
        }
    }
    // Placed at the screen's size, a centred text's pixel half its length in is its point's.
    const int half = length / 2;
    return ScaledLabelPlace(start + half, pictureSide, screenSide) - half;
}

bool ClearOfLabels(const std::vector<LabelBox>& kept, const LabelBox& box, int gapAcross) {
    for (const LabelBox& other : kept) {
        const bool sameRows =
            box.top < other.top + other.height && other.top < box.top + box.height;
        // With a gap of 2, a box ending at 10 is too close to one starting at 11, but not at 12.
        const bool tooClose = box.left < other.left + other.width + gapAcross &&
                              other.left < box.left + box.width + gapAcross;
        if (sameRows && tooClose) return false;
    }
    return true;
}
