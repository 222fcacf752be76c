// SPDX-License-Identifier: GPL-3.0-or-later
#include "publishrule.h"

#include "formats/shared/anchormatch.h"

std::vector<Finding> publishFindings(const std::vector<AnchorQuestion> &questions, const std::vector<int> &lines,
                                     const std::vector<AnchorRecord> &records)
{
    // recordOf[k] is the record matched to question k, or NoRecord when no record matches it.
    const RecordMatch match = matchRecords(questions, records);
    const std::vector<std::size_t> &matched = match.recordOf;
    // kept marks records whose anchors survive the publish. It starts false and is set for records
    // with a copy and for every record matched to a question.
    std::vector<bool> kept(records.size(), false);
    // A removed copy's anchors go on to the copy that stays.
    for (std::size_t r = 0; r < records.size(); ++r)
        kept[r] = match.copyOf[r] != NoRecord;
    std::vector<Finding> found;
    for (std::size_t k = 0; k < matched.size(); ++k) {
        if (matched[k] == NoRecord)
            continue;
        kept[matched[k]] = true;
        const AnchorRecord &record = records[matched[k]];
        // A question that matched a record with different words keeps that record's first anchor.
        // The message numbers questions from 1, so question k = 0 reads "Question 1".
        if (record.words != questions[k].words && !record.anchors.empty())
            found.push_back({lines[k], 0, lines[k], 0, CheckRule::Publish, Severity::Warning,
                             "Question " + std::to_string(k + 1) + " would keep #" + record.anchors.front()
                                 + " by its answer alone: it was \"" + record.title + "\"",
                             {}});
    }
    // Only after every question has been matched is it known which records are left without one.
    for (std::size_t r = 0; r < records.size(); ++r) {
        // A record already removed leads to the contents today: nothing changes for its links.
        if (kept[r] || records[r].removed || records[r].anchors.empty())
            continue;
        found.push_back({0, 0, 0, 0, CheckRule::Publish, Severity::Warning,
                         "#" + records[r].anchors.front() + " would lead to the contents: no question is \""
                             + records[r].title + "\" any more",
                         {}});
    }
    return found;
}
