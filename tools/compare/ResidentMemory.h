#pragma once

#include <cstdint>
#include <fstream>
#include <string>

/** The process's resident memory now, in bytes (Linux: VmRSS in /proc/self/status). */
inline int64_t residentBytes()
{
    std::ifstream status ("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        std::getline (status, key);
    }
    return 0;
}
