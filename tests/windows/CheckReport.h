#pragma once

#include <cstdio>
#include <string>

namespace tarnwell::wintest
{

/** Prints one line per check ("PASS name" or "FAIL name: detail") for the shell side to
    count, and keeps the tally for the exit code. */
class CheckReport
{
public:
    bool check (bool ok, const std::string& name, const std::string& detail = {})
    {
        if (ok)
        {
            ++passed;
            std::printf ("PASS %s\n", name.c_str());
        }
        else
        {
            ++failed;
            std::printf ("FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
        }
        std::fflush (stdout);
        return ok;
    }

    int passedCount() const { return passed; }
    int failedCount() const { return failed; }

private:
    int passed = 0;
    int failed = 0;
};

} // namespace tarnwell::wintest
