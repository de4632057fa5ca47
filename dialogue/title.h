// The title line of the intro screen.
#pragma once

// The first line of the intro screen; the contact is the one the README gives.
inline constexpr const char* titleLine =
    "krivka " KRIVKA_VERSION " - autori projektu krivka, kontakt: issue tracker projektu krivka";
