#include "longline.h"

bool hasUnbreakableRun(std::string_view text, std::size_t limit)
{
    std::size_t run = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            run = 0;
        } else if (++run > limit) {
            return true;
        }
    }
    return false;
}
