# SPDX-License-Identifier: GPL-3.0-or-later
function(nobrex_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
    if(NOBREX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
