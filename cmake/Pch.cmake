# Precompiled JUCE headers for the system's own sources. Every source of the plug-in, the tests
# and the benchmarks includes JUCE's module headers, about 200 000 lines after preprocessing:
# parsing them was most of each file's compile time, in every tree. With this, each target
# parses them once.
#
# Off by default when the compiler runs through ccache (a cache cannot reuse a compile that
# reads a precompiled header unless told to; see ccache's pch_defines sloppiness).
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(valdris_pch_default OFF)
else()
    set(valdris_pch_default ON)
endif()
option(VALDRIS_PCH "Precompile JUCE's headers for the system's own sources" ${valdris_pch_default})

# JUCE's module sources set their own switches before including their module's header, so they
# never take the precompiled one.
file(GLOB VALDRIS_JUCE_MODULE_SOURCES ${JUCE_MODULES_DIR}/*/*.cpp)

# TARGET's own sources read HEADERS (the <...> names) precompiled; a source that sets a JUCE_
# switch itself, and every source that is not the system's own, compiles as before.
function(valdris_precompile_headers target)
    if(NOT VALDRIS_PCH)
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    # -Wpedantic changes a predefined macro (__cpp_runtime_arrays), so the header is precompiled
    # with it, as the own sources use it; the sources that are not ours are compiled without it.
    if(VALDRIS_WARNING_FLAGS MATCHES "-Wpedantic")
        target_compile_options(${target} PRIVATE -Wpedantic)
    endif()
    if(VALDRIS_JUCE_MODULE_SOURCES)
        set_source_files_properties(${VALDRIS_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        set_property(SOURCE ${VALDRIS_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-pedantic)
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    valdris_own_sources(${target} own)
    foreach(src IN LISTS sources)
        if(NOT IS_ABSOLUTE "${src}")
            set(src "${source_dir}/${src}")
        endif()
        set(skip TRUE)
        if(src IN_LIST own)
            file(STRINGS "${src}" switches REGEX "^[ \t]*#[ \t]*define[ \t]+JUCE_")
            if(NOT switches)
                set(skip FALSE)
            endif()
        endif()
        if(skip)
            set_source_files_properties("${src}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            if(NOT src IN_LIST own)
                set_property(SOURCE "${src}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-pedantic)
            endif()
        endif()
    endforeach()
endfunction()
