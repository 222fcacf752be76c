// SPDX-License-Identifier: GPL-3.0-or-later
#include "misspeltcount.h"

#include "document/spellwords.h"
#include "speller.h"

#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

#include <sys/resource.h>

namespace {

struct UnitsHash
{
    using is_transparent = void;
    std::size_t operator()(std::u16string_view units) const
    {
        return std::hash<std::u16string_view>{}(units);
    }
};

// A speller of the language and words the count was started with: the spare one another
// count left, or a new one.
std::unique_ptr<Speller> spellerFor(Spelling::Spare &spare, int version, const Speller::Setup &setup)
{
    {
        const std::lock_guard lock(spare.mutex);
        if (spare.version == version && spare.speller)
            return std::move(spare.speller);
    }
    // The personal words are the GUI's own list, shared, never read again here.
    try {
        return std::make_unique<Speller>(setup);
    } catch (...) {
        return nullptr;
    }
}

std::optional<std::size_t> countWith(Speller &speller, const TextSnapshot &text, TextShape shape,
                                     std::stop_token stop)
{
    std::unordered_map<std::u16string, bool, UnitsHash, std::equal_to<>> known;
    const auto isCorrect = [&](std::u16string_view word) {
        const auto found = known.find(word);
        if (found != known.end())
            return found->second;
        const bool correct = speller.isCorrect(QString::fromUtf16(word.data(), qsizetype(word.size())));
        known.emplace(word, correct);
        return correct;
    };
    return countMisspelt([&](const auto &visit) { return text.walk(visit); }, shape, isCorrect,
                         [&] { return stop.stop_requested(); });
}

} // namespace

MisspeltCount::MisspeltCount(const Spelling &spelling, TextSnapshot text, TextShape shape, Ended ended)
{
    m_thread = std::jthread([spare = spelling.spare(), version = spelling.version(), setup = spelling.setup(),
                             text = std::move(text), shape, ended = std::move(ended)](std::stop_token stop) {
        // On Linux the nice value is the calling thread's alone, not the process's (see
        // setpriority(2), NOTES: "a per-thread attribute" under NPTL); who 0 is this thread.
        setpriority(PRIO_PROCESS, 0, 19);
        // A count called off before it began loads no dictionary.
        if (stop.stop_requested())
            return ended(std::nullopt);
        std::unique_ptr<Speller> own = spellerFor(*spare, version, setup);
        if (!own)
            return ended(std::nullopt);
        const std::optional<std::size_t> count = countWith(*own, text, shape, stop);
        {
            const std::lock_guard lock(spare->mutex);
            if (version >= spare->version) {
                spare->version = version;
                spare->speller = std::move(own);
            }
        }
        ended(count);
    });
}
