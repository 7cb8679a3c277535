/*
 * Reads the module's version resource through the Win32 version API. It checks the fixed numeric
 * file and product versions against the build's version macros. It then looks up the string table
 * under the first language and code page the resource lists and compares five named strings.
 */
#include "WindowsHostChecks.h"

#include <windows.h>

#include <vector>

namespace tarnwell::wintest
{

namespace
{
// Truncates each wide character to a char, which leaves ASCII text unchanged.
std::string narrow (const std::wstring& text) { return std::string (text.begin(), text.end()); }
} // namespace

void checkVersionResource (CheckReport& report, const std::wstring& modulePath)
{
    DWORD ignored = 0;
    const auto size = GetFileVersionInfoSizeW (modulePath.c_str(), &ignored);
    // A module without a version resource gives a size of 0, and the && below then skips reading
    // into the empty buffer.
    std::vector<char> block (size);
    if (! report.check (size > 0 && GetFileVersionInfoW (modulePath.c_str(), 0, size, block.data()),
                        "module has a version resource"))
        return;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (report.check (VerQueryValueW (block.data(), L"\\", (void**) &fixed, &length) && fixed != nullptr,
                      "fixed version info is readable"))
    {
        // The project's version, as scripts/test-windows.sh passes it: major.minor.patch.0.
        const DWORD versionMS = MAKELONG (TARNWELL_VERSION_MINOR, TARNWELL_VERSION_MAJOR);
        const DWORD versionLS = MAKELONG (0, TARNWELL_VERSION_PATCH);
        // MAKELONG puts its first argument in the low word, so for a version 1.4.2 the two parts
        // must read 0x00010004 and 0x00020000.
        report.check (fixed->dwFileVersionMS == versionMS && fixed->dwFileVersionLS == versionLS,
                      "file version is " TARNWELL_VERSION ".0");
        report.check (fixed->dwProductVersionMS == versionMS && fixed->dwProductVersionLS == versionLS,
                      "product version is " TARNWELL_VERSION ".0");
    }

    // The strings live under the language and code page the resource announces.
    struct Translation { WORD language, codePage; }* translation = nullptr;
    // Only the first language and code page pair is used, and the length must cover at least one
    // pair.
    if (! report.check (VerQueryValueW (block.data(), L"\\VarFileInfo\\Translation", (void**) &translation, &length)
                            && length >= sizeof (Translation),
                        "version resource names its language"))
        return;

    wchar_t prefix[64];
    // Eight hex digits, language then code page: language 0x1234 with code page 0x00ab gives
    // \StringFileInfo\123400ab\.
    wsprintfW (prefix, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);

    // The empty wide literal in front turns the narrow version macro into a wide string.
    const std::pair<const wchar_t*, const wchar_t*> expectedStrings[] = {
        { L"CompanyName", L"Brindlewood" }, { L"FileDescription", L"TARNWELL" }, { L"FileVersion", L"" TARNWELL_VERSION },
        { L"ProductName", L"TARNWELL" },    { L"ProductVersion", L"" TARNWELL_VERSION },
    };
    for (const auto& [key, expected] : expectedStrings)
    {
        wchar_t* value = nullptr;
        const auto found = VerQueryValueW (block.data(), (std::wstring (prefix) + key).c_str(), (void**) &value, &length)
                        && value != nullptr;
        // A missing key becomes "(missing)", so the check fails with a readable value instead of
        // reading a null pointer.
        const std::wstring actual = found ? value : L"(missing)";
        report.check (actual == expected, "version string " + narrow (key), "got \"" + narrow (actual) + "\"");
    }
}

} // namespace tarnwell::wintest
