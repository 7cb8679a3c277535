#pragma once

namespace tarnwell
{

/** Where the donate button sends the user: the maker's donation page. */
inline constexpr const char* donationPageAddress = "https://brindlewood.example/tarnwell/donate";

} // namespace tarnwell
