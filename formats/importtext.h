/*
 * Declares readPlainText, which turns UTF-8 text into an ImportedFaq.
 */
#pragma once

#include "importfaq.h"

#include <string_view>

ImportedFaq readPlainText(std::string_view utf8);
