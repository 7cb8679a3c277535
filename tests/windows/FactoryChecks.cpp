/*
 * Checks a VST 3 plug-in factory against the expected vendor, class and version strings, reporting
 * each result through CheckReport. checkFactory reads the plain factory info first, then asks the
 * same factory for IPluginFactory2 and walks its classes, counting audio and controller classes.
 * The audio class's ID is copied out to the caller through componentClass. The return value tells
 * the caller whether exactly one audio class was found, and so whether that ID can be used.
 */
#include "WindowsHostChecks.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstring>

namespace tarnwell::wintest
{
using namespace Steinberg;

namespace
{
std::string quoted (const char* text) { return std::string ("got \"") + text + "\""; }

void checkText (CheckReport& report, const std::string& name, const char* actual, const char* expected)
{
    report.check (std::strcmp (actual, expected) == 0, name, quoted (actual));
}
} // namespace

bool checkFactory (CheckReport& report, IPluginFactory& factory, TUID componentClass)
{
    // Zero-initialised so that, if getFactoryInfo fails, the text checks below compare empty
    // strings instead of reading uninitialised memory.
    PFactoryInfo info {};
    report.check (factory.getFactoryInfo (&info) == kResultOk, "factory info is readable");
    checkText (report, "factory vendor", info.vendor, "Brindlewood");
    checkText (report, "factory web address is empty", info.url, "");
    checkText (report, "factory e-mail is empty", info.email, "");
    report.check ((info.flags & PFactoryInfo::kUnicode) != 0, "factory announces Unicode strings");

    report.check (factory.countClasses() == 2, "factory has two classes",
                  "got " + std::to_string (factory.countClasses()));

    void* queried = nullptr;
    // Without IPluginFactory2 the class loop cannot run, so the function stops here and
    // componentClass is left as the caller passed it.
    if (! report.check (factory.queryInterface (IPluginFactory2::iid, &queried) == kResultOk && queried != nullptr,
                        "factory offers IPluginFactory2"))
        return false;
    auto* factory2 = static_cast<IPluginFactory2*> (queried);

    int audioClasses = 0, controllerClasses = 0;
    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 classInfo {};
        if (factory2->getClassInfo2 (i, &classInfo) != kResultOk)
        {
            report.check (false, "class info " + std::to_string (i) + " is readable");
            continue;
        }

        if (std::strcmp (classInfo.category, kVstAudioEffectClass) == 0)
        {
            ++audioClasses;
            // With more than one audio class, the caller receives the last one's ID; the count
            // check below reports that case.
            std::memcpy (componentClass, classInfo.cid, sizeof (TUID));
            checkText (report, "audio class name", classInfo.name, "TARNWELL");
            checkText (report, "audio class subcategories", classInfo.subCategories, "Fx|Reverb");
            checkText (report, "audio class version", classInfo.version, TARNWELL_VERSION);
            checkText (report, "audio class vendor", classInfo.vendor, "Brindlewood");
        }
        else if (std::strcmp (classInfo.category, kVstComponentControllerClass) == 0)
        {
            ++controllerClasses;
        }
    }
    // queryInterface handed back a counted reference, which is released here once the loop is
    // done.
    factory2->release();

    report.check (audioClasses == 1, "exactly one audio module class", "got " + std::to_string (audioClasses));
    report.check (controllerClasses == 1, "exactly one controller class", "got " + std::to_string (controllerClasses));
    return audioClasses == 1;
}

} // namespace tarnwell::wintest
