// A small VST3 host for the Windows build, run under Wine by scripts/test-windows.sh:
// it loads the module the way a host does, drives one instance through processing and a
// state round trip into a second one, and unloads it. One line per check on stdout;
// the exit code is 1 when any check failed.
#include "HostObjects.h"
#include "WindowsHostChecks.h"

#include <windows.h>

using namespace tarnwell::wintest;
using namespace Steinberg;

namespace
{
using ModuleFunction = bool (*)();
using FactoryFunction = IPluginFactory* (PLUGIN_API*) ();

std::wstring widen (const char* text)
{
    const int length = MultiByteToWideChar (CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result ((size_t) length, L'\0');
    MultiByteToWideChar (CP_UTF8, 0, text, -1, result.data(), length);
    result.resize ((size_t) length - 1);
    return result;
}

void checkLoadedModule (CheckReport& report, HMODULE module)
{
    const auto initDll = (ModuleFunction) (void*) GetProcAddress (module, "InitDll");
    const auto exitDll = (ModuleFunction) (void*) GetProcAddress (module, "ExitDll");
    const auto getFactory = (FactoryFunction) (void*) GetProcAddress (module, "GetPluginFactory");
    if (! report.check (initDll != nullptr && exitDll != nullptr && getFactory != nullptr,
                        "InitDll, ExitDll and GetPluginFactory resolve"))
        return;

    if (! report.check (initDll(), "InitDll succeeds"))
        return;

    if (auto* factory = getFactory(); report.check (factory != nullptr, "GetPluginFactory returns a factory"))
    {
        HostApplication host;
        void* queried = nullptr;
        if (factory->queryInterface (IPluginFactory3::iid, &queried) == kResultOk && queried != nullptr)
        {
            static_cast<IPluginFactory3*> (queried)->setHostContext (&host);
            static_cast<IPluginFactory3*> (queried)->release();
        }

        TUID componentClass {};
        if (checkFactory (report, *factory, componentClass))
            checkInstances (report, *factory, componentClass, &host);

        factory->release();
    }

    report.check (exitDll(), "ExitDll succeeds");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::printf ("usage: %s <path of TARNWELL.vst3/Contents/x86_64-win/TARNWELL.vst3>\n", argv[0]);
        return 2;
    }

    CheckReport report;
    const auto modulePath = widen (argv[1]);
    const auto module = LoadLibraryW (modulePath.c_str());
    if (report.check (module != nullptr, "module loads", "error " + std::to_string (GetLastError())))
    {
        checkLoadedModule (report, module);
        report.check (FreeLibrary (module) != 0, "module unloads");
    }

    checkVersionResource (report, modulePath);

    // Tells the script that the host got here, rather than crashing or hanging on unload.
    std::printf ("END\n");
    return report.failedCount() == 0 ? 0 : 1;
}
