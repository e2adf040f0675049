// The program's credits and its title, in one place; the version comes from
// the build. The start banner, the main menu and the farewell show them, and
// --version prints the farewell's credits line.
#pragma once

#include <string_view>

#include "app/version.h"

namespace tarbik {

inline constexpr std::string_view kStartBanner = "Tarbik verze " TARBIK_VERSION " - autori projektu Tarbik, 2026";
inline constexpr std::string_view kFarewellCredits = "Tarbik v." TARBIK_VERSION " - autori projektu Tarbik, 2026";
// The main menu's title bar: 79 columns, so that column 80 keeps the colour
// of the clear.
inline constexpr std::string_view kMenuTitle =
    "   TARBIK - program na generovani osobniho deniku do DrD   verze " TARBIK_VERSION "          ";
static_assert(kMenuTitle.size() == 79, "a version of another length needs other padding in the title");
inline constexpr std::string_view kFarewellUrl = "URL: https://example.org/tarbik";
inline constexpr std::string_view kFarewellEmail = "E-mail: tarbik@example.org";

}  // namespace tarbik
