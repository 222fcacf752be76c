// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/check/checkfinding.h"

#include <string>
#include <string_view>
#include <vector>

// How nobrex-check writes what it found.
enum class ReportFormat {
    // file:line:column: severity: message [rule], as compilers write, which editors and CI read
    Compiler,
    // GitHub Actions workflow commands, which annotate the lines of a change
    GitHub,
    // An array of objects, one a finding
    Json,
    // SARIF 2.1.0, which code scanning services read
    Sarif
};

struct FileFindings
{
    std::string file;
    std::vector<Finding> findings;
};

// Lines and columns are written from 1.
std::string formatReport(const std::vector<FileFindings> &files, ReportFormat format, std::string_view version);
