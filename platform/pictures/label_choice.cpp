// The one rule by which the pictures place labels and leave out crowded ones.
#include "platform/pictures/label_choice.h"

int ScaledLabelPlace(int at, int pictureSide, int screenSide) {
    const long long scaled = static_cast<long long>(at) * pictureSide;
    long long place = scaled / screenSide;
    if (scaled % screenSide != 0 && (scaled < 0) != (screenSide < 0)) --place;
    return static_cast<int>(place);
}

bool ClearOfLabels(const std::vector<LabelBox>& kept, const LabelBox& box, int gapAcross) {
    for (const LabelBox& other : kept) {
        const bool sameRows =
            box.top < other.top + other.height && other.top < box.top + box.height;
        const bool tooClose = box.left < other.left + other.width + gapAcross &&
                              other.left < box.left + box.width + gapAcross;
        if (sameRows && tooClose) return false;
    }
    return true;
}
