# Warnings for our own code only; JUCE's module sources are compiled in the same
# target, so the flags go on our source files rather than on the whole target.
set(TARNWELL_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2)

function(tarnwell_add_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${TARNWELL_WARNING_FLAGS}")
endfunction()
