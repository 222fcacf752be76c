// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "changes.h"

#include <string>
#include <vector>

// "What's new" as an Atom feed (RFC 4287), for feed readers: one entry a day that changed
// something, the latest first, read from the anchors' manifest. The same manifest and head
// always give the same bytes.

struct FeedHead
{
    // The FAQ's title, and who the feed names as its author.
    std::string title;
    std::string author;
    std::string language = "en";
    // The page's address: the feed's id and link, and each question's address. Without one the
    // ids are made from the title and the changes link nowhere.
    std::string pageUrl;
    // The feed's date when the manifest records none: the day of this publish.
    std::string today;
};

std::string atomFeed(const std::vector<AnchorRecord> &manifest, const FeedHead &head,
                     const PageWords &words = EnglishWords);
