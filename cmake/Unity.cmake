# Unity builds of the system's own sources: a target's own files are compiled in batches, each
# batch one translation unit that includes its files. Every file of ours reads JUCE's headers
# (precompiled, over 300 MB to load) and instantiates the same JUCE and GoogleTest templates;
# per batch that is done once instead of once per file. CMake's own UNITY_BUILD leaves out every
# file with a compile option of its own, and ours all have some (the warning set), hence this.
#
# A batch holds files of one folder with the same compile options, precompiled-header choice and
# definitions, in name order. The files of a batch share one anonymous namespace: two of them
# may not define the same name there (the build says so). -DVALDRIS_UNITY=OFF compiles file by
# file, as a developer who edits one file may prefer.

option(VALDRIS_UNITY "Compile the system's own sources in batches (unity build)" ON)
set(VALDRIS_UNITY_BATCH 8 CACHE STRING "Own source files per unity batch")

# Compiles TARGET's own sources in batches. Call it once the sources have their options
# (warnings, precompiled headers, the render's link-time optimisation): a batch takes its
# members' options.
function(valdris_unity_build target)
    if(NOT VALDRIS_UNITY)
        return()
    endif()
    valdris_own_sources(${target} own)
    list(SORT own)
    set(keys)
    foreach(src IN LISTS own)
        set(alone FALSE)
        foreach(prop COMPILE_DEFINITIONS INCLUDE_DIRECTORIES SKIP_PRECOMPILE_HEADERS SKIP_UNITY_BUILD_INCLUSION)
            get_property(value SOURCE "${src}" TARGET_DIRECTORY ${target} PROPERTY ${prop})
            if(value)
                set(alone TRUE)   # e.g. a file that sets JUCE's switches itself
            endif()
        endforeach()
        if(alone)
            continue()
        endif()
        get_property(options SOURCE "${src}" TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
        get_filename_component(dir "${src}" DIRECTORY)
        string(MD5 key "${dir};${options}")
        if(NOT key IN_LIST keys)
            list(APPEND keys ${key})
            set(members_${key})
            set(options_${key} "${options}")
        endif()
        list(APPEND members_${key} "${src}")
    endforeach()

    set(unity_dir "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
    set(index 0)
    set(batched)
    set(unity_files)
    foreach(key IN LISTS keys)
        list(LENGTH members_${key} count)
        if(count LESS 2)
            continue()
        endif()
        set(start 0)
        while(start LESS count)
            math(EXPR index "${index} + 1")
            list(SUBLIST members_${key} ${start} ${VALDRIS_UNITY_BATCH} batch)
            math(EXPR start "${start} + ${VALDRIS_UNITY_BATCH}")
            set(content "// Made by cmake/Unity.cmake: one translation unit of ${target}'s own sources.\n")
            foreach(src IN LISTS batch)
                string(APPEND content "#include \"${src}\"\n")
            endforeach()
            set(unity_file "${unity_dir}/unity_${index}.cpp")
            # Written only when it changes, so a reconfigure rebuilds nothing by itself.
            file(CONFIGURE OUTPUT "${unity_file}" CONTENT "${content}" @ONLY)
            list(APPEND batched ${batch})
            list(APPEND unity_files "${unity_file}")
            # GCC warns of a class that derives from an anonymous-namespace class unless both
            # are in the file it compiles; in a batch, the test macros' classes are in the file
            # that the batch includes.
            set(batch_options ${options_${key}})
            if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
                list(APPEND batch_options -Wno-subobject-linkage)
            endif()
            set_property(SOURCE "${unity_file}" TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS ${batch_options})
        endwhile()
    endforeach()

    # The batched files leave the target's list (a file property would reach every target of
    # the folder that compiles the same file, e.g. the test main of both test programs).
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(kept)
    foreach(src IN LISTS sources)
        set(path "${src}")
        if(NOT IS_ABSOLUTE "${path}")
            set(path "${source_dir}/${path}")
        endif()
        if(NOT path IN_LIST batched)
            list(APPEND kept "${src}")
        endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${unity_files})
endfunction()
