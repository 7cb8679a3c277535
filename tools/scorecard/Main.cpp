// tarnwell-scorecard: SMART on sampled instruments. Plays notes and chords on a General MIDI
// sound font, runs them through the engine at SMART strength 100 % and 0 % on PLATE and ROOM,
// and prints per change the clash removed and the new notes' own tail kept, then a summary per
// group. With --check it exits non-zero when a change misses its group's goal.
//
// --known-short FILE lists changes ("group | case" a line) that do not meet their goal yet: they
// are reported, not failed, and one that meets its goal again is named so the list can shrink.
//
//   tarnwell-scorecard [--soundfont FILE.sf2] [--filter TEXT] [--jobs N] [--check] [--known-short FILE]

#include "EngineRender.h"
#include "SampledInstrument.h"
#include "ScorecardCases.h"
#include "TailMeasurement.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace scorecard;

// jobs defaults to the hardware thread count, and to 1 when that count is reported as 0.
struct Options
{
    std::string soundFont = defaultSoundFont;
    std::string filter;
    unsigned jobs = std::max (1u, std::thread::hardware_concurrency());
    bool check = false;
    std::string knownShortFile;
};

// Walks argv once. value() consumes the next argument or throws, and any unknown argument also
// throws, so main reports it and exits with 2. Repeated flags keep their last value. --jobs goes
// through atoi and is clamped to at least 1, so "--jobs x" and "--jobs 0" both run one worker.
Options parse (int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error (arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--soundfont")
            options.soundFont = value();
        else if (arg == "--filter")
            options.filter = value();
        else if (arg == "--jobs")
            options.jobs = static_cast<unsigned> (std::max (1, std::atoi (value().c_str())));
        else if (arg == "--check")
            options.check = true;
        else if (arg == "--known-short")
            options.knownShortFile = value();
        else
            throw std::runtime_error ("unknown option " + arg + " (--soundfont FILE, --filter TEXT, --jobs N, --check, --known-short FILE)");
    }
    return options;
}

// Columns run PLATE then ROOM, and engineType maps each column to the engine's type number (PLATE
// 1, ROOM 0). So index 0 means PLATE everywhere below, including figures[0].
constexpr int numTypes = 2;
constexpr const char* typeNames[numTypes] { "PLATE", "ROOM" };
constexpr int engineType[numTypes] { 1, 0 };

// One TailFigures per engine type, in the column order above.
struct ChangeResult
{
    TailFigures figures[numTypes];
};

struct CaseResult
{
    std::vector<ChangeResult> changes;
};

// A plain left plus right sum, the same fold wetMonoSum applies to the wet signal.
std::vector<float> monoSum (const StereoSignal& s)
{
    std::vector<float> mono (s.left.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = s.left[i] + s.right[i];
    return mono;
}

/** The dry phrase, and for each measured change the same with the notes before it silent
    (a note held into the change sounds as it did). */
struct CaseSignals
{
    StereoSignal dry;
    std::vector<StereoSignal> newOnly;
};

/** Whether key, sounding in step from, is held without being struck again until step to. */
bool isHeldInto (const std::vector<PhraseStep>& steps, size_t from, size_t to, int key)
{
    // Every step after from, up to and including to, must list key and must not be a restrike. Key
    // 60 in steps 0, 1 and 2 is held from 0 into 2, but not if step 1 or 2 is struck again. When
    // from equals to, the loop is empty and the answer is true.
    for (size_t s = from + 1; s <= to; ++s)
        if (steps[s].restrike || std::find (steps[s].keys.begin(), steps[s].keys.end(), key) == steps[s].keys.end())
            return false;
    return true;
}

// Plays the full phrase once. Then, for each measured step s, it plays a copy in which every
// earlier step keeps only the keys held into s, leaving step s and the steps after it untouched.
// newOnly[k] belongs to step firstMeasuredStep + k.
CaseSignals playCase (SampledInstrument& instrument, const ScorecardCase& c)
{
    CaseSignals signals { instrument.play (c.program, c.steps), {} };
    for (size_t s = static_cast<size_t> (c.firstMeasuredStep); s < c.steps.size(); ++s)
    {
        auto steps = c.steps;
        for (size_t earlier = 0; earlier < s; ++earlier)
        {
            auto& keys = steps[earlier].keys;
            // Tested against the unedited c.steps, so removing keys from one earlier step does not
            // change the answer for another.
            keys.erase (std::remove_if (keys.begin(), keys.end(), [&] (int key) { return ! isHeldInto (c.steps, earlier, s, key); }),
                        keys.end());
        }
        signals.newOnly.push_back (instrument.play (c.program, steps));
    }
    return signals;
}

// For each engine type, renders the dry phrase at SMART strength 1 and 0 and each newOnly signal
// at 0. All four go to measureChange together with that step's keys and time window.
CaseResult measureCase (const ScorecardCase& c, const CaseSignals& signals)
{
    const auto& dry = signals.dry;
    const auto dryMono = monoSum (dry);
    CaseResult result;
    // starts holds each step's start time plus the phrase end, which is steps.size() + 1 entries,
    // so starts[s + 1] exists for the last step. With steps of 1.0 and 2.0 s, starts is {0, 1, 3}
    // and step 1 is measured from 1.0 to 2.95 s, stopping 50 ms before the next change.
    std::vector<double> starts { 0.0 };
    for (const auto& step : c.steps)
        starts.push_back (starts.back() + step.seconds);
    result.changes.resize (c.steps.size() - static_cast<size_t> (c.firstMeasuredStep));
    for (int t = 0; t < numTypes; ++t)
    {
        // These two renders depend only on the type, so they are made once per type and shared by
        // every measured step.
        const auto full = wetMonoSum (dry, engineType[t], 1.0f);
        const auto none = wetMonoSum (dry, engineType[t], 0.0f);
        for (size_t s = static_cast<size_t> (c.firstMeasuredStep); s < c.steps.size(); ++s)
        {
            const auto k = s - static_cast<size_t> (c.firstMeasuredStep);
            const auto newOnly = wetMonoSum (signals.newOnly[k], engineType[t], 0.0f);
            result.changes[k].figures[t] = measureChange (dryMono, full, none, newOnly, c.steps[s].keys, { starts[s], starts[s + 1] - 0.05 });
        }
    }
    return result;
}

bool meets (const Goal& goal, const TailFigures& f)
{
    // Both conditions must hold: removedDb must be at least the goal, and ownTailDb must stay
    // within the goal in either direction.
    return f.removedDb >= goal.leastRemovedDb && std::abs (f.ownTailDb) <= goal.ownTailWithinDb;
}

std::set<std::string> readKnownShort (const std::string& path)
{
    // Each non-empty line that does not start with '#' is one key, kept exactly as written and
    // matched against "group | case". With no file given the set is empty, and an unreadable file
    // throws.
    std::set<std::string> keys;
    if (path.empty())
        return keys;
    std::ifstream in (path);
    if (! in)
        throw std::runtime_error ("cannot read " + path);
    for (std::string line; std::getline (in, line);)
        if (! line.empty() && line[0] != '#')
            keys.insert (line);
    return keys;
}

std::string goalText (const Goal& goal)
{
    char text[64];
    // A limit at or beyond ±1e8 counts as no limit. When both limits are finite, both are printed.
    // An unlimited removed goal prints only the own-tail bound. An unlimited own-tail bound prints
    // "report" whatever the removed goal is.
    if (goal.leastRemovedDb > -1e8 && goal.ownTailWithinDb < 1e8)
        std::snprintf (text, sizeof text, ">= %.0f dB, own within %.1f", goal.leastRemovedDb, goal.ownTailWithinDb);
    else if (goal.ownTailWithinDb < 1e8)
        std::snprintf (text, sizeof text, "own within %.1f", goal.ownTailWithinDb);
    else
        std::snprintf (text, sizeof text, "report");
    return text;
}
} // namespace

int main (int argc, char** argv)
{
    try
    {
        const Options options = parse (argc, argv);
        const auto knownShort = readKnownShort (options.knownShortFile);
        std::vector<ScorecardCase> cases;
        // The filter is a plain substring match against "group name", so it can hit the group, the
        // name, or text that spans the joining space.
        for (auto& c : allCases())
            if (options.filter.empty() || (c.group + " " + c.name).find (options.filter) != std::string::npos)
                cases.push_back (std::move (c));

        // The synth plays every phrase first (one sound font loaded once); the engine runs then
        // take the cores.
        std::vector<CaseSignals> dry;
        {
            // The instrument lives only in this block, so the sound font is unloaded before the
            // workers start.
            SampledInstrument instrument (options.soundFont, sampleRate);
            for (const auto& c : cases)
                dry.push_back (playCase (instrument, c));
        }

        // Each worker takes the next index from the atomic counter until it passes the end. So
        // every case is measured exactly once, and each results slot is written by a single
        // thread. The joins come before any result is read.
        std::vector<CaseResult> results (cases.size());
        std::atomic<size_t> next { 0 };
        std::vector<std::thread> workers;
        for (unsigned j = 0; j < options.jobs; ++j)
            workers.emplace_back ([&] {
                for (size_t i = next++; i < cases.size(); i = next++)
                    results[i] = measureCase (cases[i], dry[i]);
            });
        for (auto& w : workers)
            w.join();

        std::printf ("SMART scorecard: removed clash dB / own tail dB (how much the earlier notes add to the clash zone, dB), strength 100 %% against 0 %%,\n"
                     "decay 4 s, mix 100 %%, pre-delay 0, low and high cut off, 256-sample blocks\n");
        std::printf ("%-42s %-34s %23s %23s  %s\n", "group", "case", "PLATE", "ROOM", "");
        struct Summary
        {
            Goal goal;
            // worstRemoved starts at 1e9 so the first change sets it. worstOwn keeps the signed
            // value with the largest magnitude.
            double worstRemoved[numTypes] { 1e9, 1e9 }, sumRemoved[numTypes] {}, worstOwn[numTypes] { 0.0, 0.0 };
            int changes = 0, missed = 0;
        };
        std::vector<std::string> groupOrder;
        std::map<std::string, Summary> summaries;
        int missed = 0, unexpected = 0;
        std::vector<std::string> nowMeeting;
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const auto& c = cases[i];
            // Groups are printed in first-seen order, and a group's goal is taken from its first
            // case.
            if (summaries.find (c.group) == summaries.end())
            {
                groupOrder.push_back (c.group);
                summaries[c.group].goal = c.goal;
            }
            auto& summary = summaries[c.group];
            for (size_t k = 0; k < results[i].changes.size(); ++k)
            {
                const auto& change = results[i].changes[k];
                // A change meets its goal only when both PLATE and ROOM do.
                bool ok = true;
                for (int t = 0; t < numTypes; ++t)
                {
                    const auto& f = change.figures[t];
                    ok = ok && meets (c.goal, f);
                    summary.worstRemoved[t] = std::min (summary.worstRemoved[t], f.removedDb);
                    summary.sumRemoved[t] += f.removedDb;
                    if (std::abs (f.ownTailDb) > std::abs (summary.worstOwn[t]))
                        summary.worstOwn[t] = f.ownTailDb;
                }
                ++summary.changes;
                summary.missed += ok ? 0 : 1;
                missed += ok ? 0 : 1;
                // Cases with more than one measured change are named "case, change N", counting
                // from 1. The same name forms the known-short key.
                const std::string name = results[i].changes.size() > 1 ? c.name + ", change " + std::to_string (k + 1) : c.name;
                const bool listed = knownShort.count (c.group + " | " + name) > 0;
                // unexpected counts misses that are not on the known-short list. A listed change
                // that now meets its goal is collected so it can be named at the end.
                unexpected += ok || listed ? 0 : 1;
                if (ok && listed)
                    nowMeeting.push_back (c.group + " | " + name);
                std::printf ("%-42s %-34s %7.1f / %+5.2f (%4.1f) %7.1f / %+5.2f (%4.1f)  %s\n", c.group.c_str(), name.c_str(),
                             change.figures[0].removedDb, change.figures[0].ownTailDb, change.figures[0].earlierShareDb,
                             change.figures[1].removedDb, change.figures[1].ownTailDb, change.figures[1].earlierShareDb,
                             ok ? "" : listed ? "short (known)" : "MISSES GOAL");
            }
        }

        std::printf ("\n%-42s %-26s %-21s %-21s %s\n", "group (changes)", "goal", "removed worst/mean P", "removed worst/mean R",
                     "own worst P / R, missed");
        for (const auto& group : groupOrder)
        {
            const auto& s = summaries[group];
            const std::string title = group + " (" + std::to_string (s.changes) + ")";
            // The mean is the sum of removed dB divided by the group's change count.
            std::printf ("%-42s %-26s %8.1f / %-10.1f %8.1f / %-10.1f %+5.2f / %+5.2f, %d\n", title.c_str(), goalText (s.goal).c_str(),
                         s.worstRemoved[0], s.sumRemoved[0] / s.changes, s.worstRemoved[1], s.sumRemoved[1] / s.changes,
                         s.worstOwn[0], s.worstOwn[1], s.missed);
        }
        std::printf ("\n%d change(s) miss their goal, %d of them not listed as known short\n", missed, unexpected);
        for (const auto& key : nowMeeting)
            std::printf ("now meets its goal, take it off the known-short list: %s\n", key.c_str());
        // Only unlisted misses fail, and only with --check. Errors from parsing, from the
        // known-short file or from the synth exit with 2 instead.
        return options.check && unexpected > 0 ? 1 : 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "tarnwell-scorecard: %s\n", e.what());
        return 2;
    }
}
