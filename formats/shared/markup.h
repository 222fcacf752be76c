// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the questions and answers are written in: plain text, or CommonMark.
enum class Markup { Plain, Markdown };
