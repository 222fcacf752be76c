#pragma once

#include "importfaq.h"

#include <string_view>

ImportedFaq readHtml(std::string_view bytes);
