# Warning flags for the system's own sources: the plug-in's code, the tests, the benchmarks and
# the artwork generator all compile with JUCE's recommended set, as errors.
#
# The flags go on our own source files, not on the targets: JUCE's module sources are compiled
# into the same targets and warn with this set (GCC 12 flags its listener lists), and a compiler
# upgrade must not stop the build over code we do not own.

option(VALDRIS_WERROR "Treat warnings in the system's own sources as errors" ON)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(VALDRIS_WARNING_FLAGS
        -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized
        -Wunused-parameter -Wsign-compare -Wsign-conversion -Wunreachable-code
        -Wcast-align -Wno-implicit-fallthrough -Wno-maybe-uninitialized
        -Wno-ignored-qualifiers -Wswitch-enum
        -Wredundant-decls -Wno-strict-overflow -Wshadow
        -Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(VALDRIS_WARNING_FLAGS
        -Wall -Wshadow-all -Wshorten-64-to-32 -Wstrict-aliasing
        -Wuninitialized -Wunused-parameter -Wconversion -Wsign-compare
        -Wint-conversion -Wconditional-uninitialized -Wconstant-conversion
        -Wsign-conversion -Wbool-conversion -Wextra-semi -Wunreachable-code
        -Wcast-align -Wshift-sign-overflow -Wmissing-prototypes
        -Wnullable-to-nonnull-conversion -Wno-ignored-qualifiers -Wswitch-enum
        -Wpedantic -Wdeprecated
        -Wzero-as-null-pointer-constant -Wunused-private-field
        -Woverloaded-virtual -Wreorder -Winconsistent-missing-destructor-override)
else()
    set(VALDRIS_WARNING_FLAGS)
endif()

if(VALDRIS_WERROR AND VALDRIS_WARNING_FLAGS)
    list(APPEND VALDRIS_WARNING_FLAGS -Werror)
endif()

get_filename_component(VALDRIS_REPO_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The sources of TARGET that live in this repository (not generated into the build tree), in OUT.
function(valdris_own_sources target out)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(own)
    foreach(src IN LISTS sources)
        if(NOT IS_ABSOLUTE "${src}")
            set(src "${source_dir}/${src}")
        endif()
        string(FIND "${src}" "${VALDRIS_REPO_DIR}/" in_repo)
        string(FIND "${src}" "${CMAKE_BINARY_DIR}/" in_build)
        if(src MATCHES "\\.(cpp|cc|cxx)$" AND in_repo EQUAL 0 AND NOT in_build EQUAL 0)
            list(APPEND own "${src}")
        endif()
    endforeach()
    set(${out} "${own}" PARENT_SCOPE)
endfunction()

# Gives every source of TARGET that lives in this repository the warning flags above.
function(valdris_own_warnings target)
    valdris_own_sources(${target} own)
    if(own)
        set_property(SOURCE ${own} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${VALDRIS_WARNING_FLAGS})
    endif()
endfunction()
