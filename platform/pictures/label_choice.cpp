// The one rule by which the pictures leave out crowded labels.
#include "platform/pictures/label_choice.h"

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
